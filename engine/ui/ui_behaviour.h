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
    // Joins its object's RectTransform on Awake.
    UiBehaviour() = default;
    // The copy joins its own object's RectTransform on its Awake.
    UiBehaviour(const UiBehaviour& other) : Component(other) {}

    // Registers with the object's RectTransform.
    void Awake() override;
    // Leaves the RectTransform.
    void OnDestroy() override;

    // The rectangle of this object (added with this component when missing).
    RectTransform& rectTransform() const;

    // Before the children are placed; layouts arrange them here.
    virtual void OnLayout(RectTransform& /*rect*/) {}
    // Whether a press on this element's rectangle stops here.
    virtual bool TakesPress() const { return false; }

    // Cheap type checks for the walk over the hierarchy.
    // This as a Graphic, or null.
    virtual Graphic* AsGraphic() { return nullptr; }
    // This as a Button, or null.
    virtual Button* AsButton() { return nullptr; }
    // This as a ScrollView, or null.
    virtual ScrollView* AsScrollView() { return nullptr; }
    // This as a Canvas, or null.
    virtual Canvas* AsCanvas() { return nullptr; }

private:
    mutable ObjectRef<RectTransform> rect_;
};

}  // namespace hr
