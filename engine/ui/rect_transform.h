#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace hr {

class GameObject;
class UiBehaviour;

// An axis-aligned rectangle: bottom-left corner and size.
struct UiRect {
    // Bottom-left corner.
    glm::vec2 min{0.0f};
    // Width and height.
    glm::vec2 size{0.0f};

    // Top-right corner.
    glm::vec2 Max() const { return min + size; }
    // The middle.
    glm::vec2 Center() const { return min + size * 0.5f; }
    // Whether `p` lies inside or on the edge.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

// Places a UI object inside its parent's rectangle, in canvas units with y up.
//
// The object's Transform is kept at the pivot point: its world position is the pivot in canvas
// units, and its scale and rotation apply to drawing and hit testing about the pivot.
//
// anchoredPosition is the truth (the pivot's offset from the anchor reference point in the
// parent). Layout writes the Transform from it. When code or a tween moves the Transform
// itself, the layout notices (Transform::Version changed and the local position is not the one
// it wrote) and folds the move back into anchoredPosition, measured against the parent rect
// that was current when the move happened. A later window resize then keeps the element where
// it was relative to its anchors instead of undoing the move.
class RectTransform final : public ComponentOf<RectTransform> {
public:
    // Centred in the parent, 100 × 100, pivot in the middle.
    RectTransform() = default;
    // Copies the layout values; the copy's UI components register with it in their Awake.
    RectTransform(const RectTransform& other);

    // The RectTransform of `object`, added when it has none.
    static RectTransform& Ensure(GameObject& object);

    // Lower-left anchor as a fraction of the parent (0..1 each way).
    glm::vec2 AnchorMin() const { return anchorMin_; }
    // Sets the lower-left anchor.
    void SetAnchorMin(glm::vec2 v);
    // Upper-right anchor as a fraction of the parent.
    glm::vec2 AnchorMax() const { return anchorMax_; }
    // Sets the upper-right anchor.
    void SetAnchorMax(glm::vec2 v);
    // Sets both anchors.
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // The point the object turns and scales about, as a fraction of its own rectangle.
    glm::vec2 Pivot() const { return pivot_; }
    // Moves the pivot; with the anchored position kept, the rectangle shifts around it.
    void SetPivot(glm::vec2 v);
    // Size beyond what the anchors span (the whole size when the anchors meet).
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    // Sets the size beyond the anchors' span.
    void SetSizeDelta(glm::vec2 v);
    // The pivot's offset from the anchor reference point, in the parent's units.
    glm::vec2 AnchoredPosition() const;
    // Moves the pivot relative to the anchors.
    void SetAnchoredPosition(glm::vec2 v);

    // Width and height in the parent's units: the anchors' share of the parent plus sizeDelta.
    glm::vec2 Size() const;
    // Sets sizeDelta so that Size() becomes `size` under the current anchors.
    void SetSize(glm::vec2 size);
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

    // The rectangle in local units, relative to the pivot (before this object's scale).
    UiRect Rect() const;
    // The axis-aligned rectangle in canvas units, after scale and rotation of the hierarchy.
    UiRect WorldRect() const;
    // WorldRect of the rectangle as of the last layout.
    UiRect LaidOutWorldRect() const;
    // Whether a canvas point lies inside the rectangle as laid out (scale and rotation aware).
    bool ContainsCanvasPoint(glm::vec2 canvasPoint) const;
    // Canvas point to this rectangle's local units (relative to the pivot).
    bool CanvasToLocal(glm::vec2 canvasPoint, glm::vec2& local) const;

    // The RectTransform of the parent object, or null at the root of a canvas.
    RectTransform* ParentRect() const;

    // Places the Transform; a copy keeps the original's place unless moved since.
    void Awake() override;

    // Used by the UI system and UI components.
    const std::vector<UiBehaviour*>& Behaviours() const { return behaviours_; }
    // Whether a Canvas sits on this object (it is then the root of its own UI).
    bool HasCanvas() const { return canvases_ > 0; }
    // A UI component on this object registers itself (from its Awake).
    void Attach(UiBehaviour& behaviour);
    // A UI component on this object leaves (from its OnDestroy).
    void Detach(UiBehaviour& behaviour);
    // Layout pass: size from the parent's size, then the Transform from anchoredPosition.
    void LayoutFrom(glm::vec2 parentSize, glm::vec2 parentPivot);
    // Size as of the last layout (cheaper than Size(), which walks up the parents).
    glm::vec2 LaidOutSize() const { return size_; }
    // Layout writes that must not re-place the Transform at once (the pass places it next).
    void SetLayoutValues(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                         glm::vec2 anchoredPosition);
    // Resizes to `size` as laid out now (for layouts that fit their content).
    void SetLaidOutSize(glm::vec2 size);
    // Layout pass for the root of a canvas, which has no parent rectangle.
    void LayoutRoot();

private:
    UiRect WorldRectOf(const UiRect& local) const;
    glm::vec2 ReferencePoint(glm::vec2 parentSize, glm::vec2 parentPivot) const;
    void ParentFrame(glm::vec2& size, glm::vec2& pivot) const;
    // Folds an outside move of the Transform into anchoredPosition.
    void Sync() const;
    void Place(glm::vec2 parentSize, glm::vec2 parentPivot);
    void Record() const;
    void PlaceNow();

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    mutable glm::vec2 anchoredPosition_{0.0f};

    // What the layout last wrote, to tell its own writes from outside moves.
    mutable std::uint64_t writtenVersion_ = 0;  // 0: never placed
    mutable glm::vec2 writtenLocal_{0.0f};
    mutable glm::vec2 writtenReference_{0.0f};
    mutable const Transform* writtenParent_ = nullptr;
    mutable bool cloned_ = false;
    glm::vec2 size_{100.0f};

    std::vector<UiBehaviour*> behaviours_;
    int canvases_ = 0;
};

}  // namespace hr
