/*
 * Sizes a column and a backdrop at layout. Both work out a target from the parent's last laid-out
 * size, so the parent has to be laid out first, and write it only when it differs from their own.
 * The column also fits itself on Awake and when its aspect changes.
 */
#include "engine/ui/screen_column.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace hr {

float ScreenColumn::WidthFor(glm::vec2 parentSize, float maxAspect) {
    // At maxAspect 0.75 a 1920 by 1080 parent gives 810; a 1080 by 1920 one gives its full 1080,
    // as 1440 exceeds it.
    return std::max(0.0f, std::min(parentSize.x, parentSize.y * maxAspect));
}

void ScreenColumn::SetMaxAspect(float aspect) {
    maxAspect_ = std::max(0.0f, aspect);
    Fit(rectTransform());
}

void ScreenColumn::Awake() {
    UiBehaviour::Awake();
    rectTransform().Stretch();
    // Right away, so what is built inside it is placed against the column from the start.
    Fit(rectTransform());
}

void ScreenColumn::OnLayout(RectTransform& rect) {
    Fit(rect);
}

void ScreenColumn::Fit(RectTransform& rect) const {
    const RectTransform* parent = rect.ParentRect();
    if (parent == nullptr) {
        return;
    }
    const glm::vec2 parentSize = parent->LaidOutSize();
    const glm::vec2 size{WidthFor(parentSize, maxAspect_), parentSize.y};
    if (size != rect.LaidOutSize()) {
        rect.SetLaidOutSize(size);
    }
}

void ScreenCover::OnLayout(RectTransform& rect) {
    const World& world = gameObject().world();
    const glm::vec2 canvas = Canvas::SizeFor(world.ScreenWidth(), world.ScreenHeight());
    const RectTransform* parent = rect.ParentRect();
    // What the anchors give it of the parent, without an earlier layout's growth.
    const glm::vec2 share = parent != nullptr
                                ? (rect.AnchorMax() - rect.AnchorMin()) * parent->LaidOutSize()
                                : glm::vec2(0.0f);
    // Taken per axis; without a parent the share is zero and the canvas alone decides.
    const glm::vec2 size = glm::max(share, canvas);
    if (size != rect.LaidOutSize()) {
        rect.SetLaidOutSize(size);
    }
}

}  // namespace hr
