/*
 * Turns anchors, pivot, sizeDelta and anchoredPosition into a size and a local position for the
 * Transform. The setters that place at once run Sync, change their fields and call PlaceNow; the
 * layout pass enters through LayoutFrom or LayoutRoot with sizes handed down from the parent. Both
 * routes end in Record, whose version, position and parent the next Sync compares with the
 * Transform to spot an outside move. Sync works on mutable fields, so const getters can fold such
 * a move in too.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_math.h"

namespace hr {

// AnchoredPosition() syncs the source, and the written fields are declared after
// anchoredPosition_, so they are copied up to date. The all-ones version makes the copy's first
// Sync compare positions instead of returning early. writtenParent_ stays null, which cloned_
// makes up for.
RectTransform::RectTransform(const RectTransform& other)
    : ComponentOf<RectTransform>(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchoredPosition_(other.AnchoredPosition()),
      writtenVersion_(other.writtenVersion_ != 0 ? ~std::uint64_t{0} : 0),
      writtenLocal_(other.writtenLocal_),
      writtenReference_(other.writtenReference_),
      cloned_(other.writtenVersion_ != 0),
      size_(other.size_) {}

RectTransform& RectTransform::Ensure(GameObject& object) {
    if (RectTransform* rt = object.GetComponent<RectTransform>()) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    // A copy made by Instantiate keeps the original's place unless it was moved meanwhile.
    Sync();
    PlaceNow();
}

// Sync goes first: PlaceNow would otherwise overwrite an outside move before it reached
// anchoredPosition_, and a reparented object has to be measured with the old anchors.
void RectTransform::SetAnchorMin(glm::vec2 v) {
    Sync();
    anchorMin_ = v;
    PlaceNow();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    Sync();
    anchorMax_ = v;
    PlaceNow();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    PlaceNow();
}
void RectTransform::SetPivot(glm::vec2 v) {
    Sync();
    pivot_ = v;
    PlaceNow();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    Sync();
    sizeDelta_ = v;
    PlaceNow();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchoredPosition_;
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    // Uses up a pending outside move. Without a parent rectangle, the Sync inside LayoutRoot would
    // otherwise replace v with that move.
    Sync();
    anchoredPosition_ = v;
    PlaceNow();
}

void RectTransform::SetLayoutValues(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                                    glm::vec2 anchoredPosition) {
    // With the move folded in here, the Sync in the following LayoutFrom has nothing left to write
    // over the new anchoredPosition_.
    Sync();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
}

// The anchors' share of the parent stays the same, so sizeDelta_ takes the whole difference. With
// a share of 300, sizeDelta -20 and size_ 280, asking for 200 gives sizeDelta -100, and 300 - 100
// is 200.
void RectTransform::SetLaidOutSize(glm::vec2 size) {
    // The pivot's place does not depend on sizeDelta, so nothing moves.
    sizeDelta_ += size - size_;
    size_ = size;
}

glm::vec2 RectTransform::Size() const {
    glm::vec2 parentSize(0.0f);
    if (const RectTransform* parent = ParentRect()) {
        parentSize = parent->Size();
    }
    // Without a parent rectangle the share is zero and the size is sizeDelta_ alone, whatever the
    // anchors.
    return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

void RectTransform::SetSize(glm::vec2 size) {
    glm::vec2 parentSize(0.0f);
    if (const RectTransform* parent = ParentRect()) {
        parentSize = parent->Size();
    }
    SetSizeDelta(size - (anchorMax_ - anchorMin_) * parentSize);
}

void RectTransform::Stretch() {
    Sync();
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    sizeDelta_ = glm::vec2(0.0f);
    anchoredPosition_ = glm::vec2(0.0f);
    PlaceNow();
}

UiRect RectTransform::Rect() const {
    const glm::vec2 size = Size();
    // Pivot 0.5 and size 100 x 40 put the bottom-left corner at (-50, -20).
    return {-pivot_ * size, size};
}

UiRect RectTransform::WorldRect() const {
    return WorldRectOf(Rect());
}

UiRect RectTransform::LaidOutWorldRect() const {
    return WorldRectOf({-pivot_ * size_, size_});
}

UiRect RectTransform::WorldRectOf(const UiRect& r) const {
    const Affine2 m(transform().LocalToWorldMatrix());
    // Under rotation a different corner can be the extreme one, so all four are transformed before
    // taking the bounds.
    const glm::vec2 p[4] = {m.Apply(r.min), m.Apply({r.Max().x, r.min.y}), m.Apply(r.Max()),
                            m.Apply({r.min.x, r.Max().y})};
    glm::vec2 lo = p[0];
    glm::vec2 hi = p[0];
    for (const glm::vec2& q : p) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {lo, hi - lo};
}

bool RectTransform::CanvasToLocal(glm::vec2 canvasPoint, glm::vec2& local) const {
    const Affine2 m(transform().LocalToWorldMatrix());
    const float det = m.Determinant();
    // The division below needs a nonzero determinant. On false, local is left unwritten, and
    // ContainsCanvasPoint counts it as a miss.
    if (std::abs(det) < 1e-12f) {
        return false;  // scaled to nothing
    }
    const glm::vec2 q = canvasPoint - glm::vec2(m.tx, m.ty);
    // Inverse of the 2x2 part, after removing the translation. With scale 2 and tx 10, canvas x 30
    // gives q.x 20 and local x 2 * 20 / 4 = 10.
    local = {(m.d * q.x - m.c * q.y) / det, (-m.b * q.x + m.a * q.y) / det};
    return true;
}

bool RectTransform::ContainsCanvasPoint(glm::vec2 canvasPoint) const {
    glm::vec2 local;
    if (!CanvasToLocal(canvasPoint, local)) {
        return false;
    }
    return UiRect{-pivot_ * size_, size_}.Contains(local);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = transform().Parent();
    return parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Attach(UiBehaviour& behaviour) {
    // A repeated Attach must not count a canvas twice; canvases_ changes only together with the
    // list.
    if (std::find(behaviours_.begin(), behaviours_.end(), &behaviour) == behaviours_.end()) {
        behaviours_.push_back(&behaviour);
        canvases_ += behaviour.AsCanvas() != nullptr ? 1 : 0;
    }
}

void RectTransform::Detach(UiBehaviour& behaviour) {
    if (std::erase(behaviours_, &behaviour) > 0) {
        canvases_ -= behaviour.AsCanvas() != nullptr ? 1 : 0;
    }
}

glm::vec2 RectTransform::ReferencePoint(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    // The parent's local origin is its pivot; the anchors span its rectangle.
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    // Anchors (0,1) to (1,1) with pivot (0.5,1) give anchor (0.5,1). In a 400 x 300 parent with a
    // centred pivot that is (0,150), the middle of its top edge.
    return (anchor - parentPivot) * parentSize;
}

void RectTransform::ParentFrame(glm::vec2& size, glm::vec2& pivot) const {
    if (const RectTransform* parent = ParentRect()) {
        size = parent->Size();
        pivot = parent->pivot_;
    } else {
        // Zeros make the reference point (0,0), so anchoredPosition equals the local position.
        size = glm::vec2(0.0f);
        pivot = glm::vec2(0.0f);
    }
}

void RectTransform::Sync() const {
    if (writtenVersion_ == 0) {
        return;  // not placed yet: the Transform's values are not ours to read back
    }
    const Transform& t = transform();
    if (t.Version() == writtenVersion_) {
        return;
    }
    // A changed version alone may come from a parent moving; only a different local position
    // means this object was moved.
    const glm::vec2 local(t.LocalPosition());
    if (t.Parent() != writtenParent_ || cloned_) {
        // Reparented (or copied): a kept local position keeps anchoredPosition, as a reparent
        // without keeping the world pose does; a changed one is measured against the new parent.
        glm::vec2 size;
        glm::vec2 pivot;
        ParentFrame(size, pivot);
        writtenReference_ = ReferencePoint(size, pivot);
        if (local != writtenLocal_) {
            anchoredPosition_ = local - writtenReference_;
        }
        writtenParent_ = t.Parent();
        cloned_ = false;
    } else if (local != writtenLocal_) {
        // Measured against the reference of the last write, not today's parent size. Reference 40
        // and a move to 70 give 30; if the reference later becomes 60, Place puts the object at
        // 90.
        anchoredPosition_ = local - writtenReference_;
    }
    // Stored even when only a parent moved, so the next Sync can return early.
    writtenLocal_ = local;
    writtenVersion_ = t.Version();
}

void RectTransform::Record() const {
    const Transform& t = transform();
    writtenLocal_ = glm::vec2(t.LocalPosition());
    writtenParent_ = t.Parent();
    writtenVersion_ = t.Version();
}

void RectTransform::Place(glm::vec2 parentSize, glm::vec2 parentPivot) {
    Transform& t = transform();
    const glm::vec2 reference = ReferencePoint(parentSize, parentPivot);
    const glm::vec2 desired = reference + anchoredPosition_;
    const glm::vec3 local = t.LocalPosition();
    // Leaves the Transform alone when it is already in place; z is passed through unchanged.
    if (desired.x != local.x || desired.y != local.y) {
        t.SetLocalPosition({desired, local.z});
    }
    writtenReference_ = reference;
    // Must follow the write, or the next Sync would take the layout's own change for an outside
    // move.
    Record();
}

// Expects the caller to have synced. Uses the parent's live Size() because its laid-out size may
// be stale, and places this object alone; children follow in the next layout pass.
void RectTransform::PlaceNow() {
    if (RectTransform* parent = ParentRect()) {
        const glm::vec2 parentSize = parent->Size();
        size_ = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
        Place(parentSize, parent->pivot_);
    } else {
        LayoutRoot();
    }
}

void RectTransform::LayoutFrom(glm::vec2 parentSize, glm::vec2 parentPivot) {
    Sync();
    size_ = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
    Place(parentSize, parentPivot);
}

void RectTransform::LayoutRoot() {
    // A root is placed by its canvas (or not at all); only its size comes from here.
    Sync();
    size_ = sizeDelta_;
    // Place is not called for a root, so the zero reference is set here for the next Sync to
    // measure from.
    writtenReference_ = glm::vec2(0.0f);
    Record();
}

}  // namespace hr
