#pragma once

#include "engine/core/object.h"
#include "engine/ui/ui_behaviour.h"

namespace hr {

// A window onto taller content: children are clipped to this rectangle, and the content
// (by default the first child; usually a ListLayout that fits its height) scrolls vertically
// by dragging and by the mouse wheel when it is taller than the window. Scrolling is clamped
// so the content never leaves a gap at the top or bottom. A press inside the window is taken
// (it is not a tap on the play area); a drag that starts on a button inside it takes the
// press over from the button, which then sends no click.
class ScrollView final : public ComponentOf<ScrollView, UiBehaviour> {
public:
    // Canvas units the pointer must move before a press becomes a drag.
    static constexpr float DRAG_THRESHOLD = 12.0f;

    // What scrolls; null when there is none.
    RectTransform* Content() const;
    // Anchors the content to the top, full width, with its pivot at its top edge.
    void SetContent(RectTransform* content);

    // Distance scrolled down from the top, in canvas units (0 shows the top).
    float ScrollOffset() const { return offset_; }
    // Scrolls to `offset`, clamped to 0..MaxScroll.
    void SetScrollOffset(float offset);
    // How far it can scroll: content height minus window height, or 0.
    float MaxScroll() const;
    // Canvas units per wheel step.
    float WheelStep() const { return wheelStep_; }
    // Sets the canvas units per wheel step.
    void SetWheelStep(float units) { wheelStep_ = units; }

    // Whether a drag is scrolling the content now.
    bool IsDragging() const { return dragging_; }

    // Keeps the content anchored to the top and the offset within range.
    void OnLayout(RectTransform& rect) override;
    // Points the content at the copy's own.
    void RemapRefs(RefRemapper& remap) override;
    // Every press inside the window stops here.
    bool TakesPress() const override { return true; }
    // Found as a ScrollView on the UI system's walk.
    ScrollView* AsScrollView() override { return this; }

    // Used by the UI system.
    // Scrolls by `units` (positive: down the content), clamped.
    void ScrollBy(float units);
    // A drag began or ended.
    void SetDragging(bool dragging) { dragging_ = dragging; }

private:
    void Prepare(RectTransform& content);

    ObjectRef<RectTransform> content_;
    bool hasContent_ = false;
    float offset_ = 0.0f;
    float wheelStep_ = 80.0f;
    bool dragging_ = false;
};

}  // namespace hr
