#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace hr {

class Button;
class Canvas;
class Graphic;
class RectTransform;
class ScrollView;

// Base of the UI components (canvas, graphics, buttons, layouts). Each registers with the
// RectTransform of its object (adding one when missing), which is how the UI system finds it
// while walking the hierarchy. Subclasses that override Awake or OnDestroy call these first.
class UiBehaviour : public Component {
public:
    UiBehaviour() = default;
    UiBehaviour(const UiBehaviour& other) : Component(other) {}

    void Awake() override;
    void OnDestroy() override;

    // The rectangle of this object (added with this component when missing).
    RectTransform& rectTransform() const;

    // Before the children are placed; layouts arrange them here.
    virtual void OnLayout(RectTransform& /*rect*/) {}
    // Whether a press on this element's rectangle stops here.
    virtual bool TakesPress() const { return false; }

    // Cheap type checks for the walk over the hierarchy.
    virtual Graphic* AsGraphic() { return nullptr; }
    virtual Button* AsButton() { return nullptr; }
    virtual ScrollView* AsScrollView() { return nullptr; }
    virtual Canvas* AsCanvas() { return nullptr; }

private:
    mutable ObjectRef<RectTransform> rect_;
};

}  // namespace hr
