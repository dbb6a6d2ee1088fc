/*
 * Places active children from the top down, either as full-width rows that keep their own height
 * or as fixed-size grid cells. OnLayout makes one pass over the children, records the content
 * height, and can then resize its own rectangle to that height.
 */
#include "engine/ui/list_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace hr {

int ListLayout::ColumnsFor(float width) const {
    if (columns_ > 0) {
        return columns_;
    }
    // One spacing is added because n cells have n - 1 gaps. Width 320, padding 10 a side, cell 90
    // and spacing 10 give 310 / 100, so 3 columns.
    const float room = width - padding_.left - padding_.right + spacing_.x;
    const float cell = cellSize_.x + spacing_.x;
    return cell > 0.0f ? std::max(1, static_cast<int>(std::floor(room / cell))) : 1;
}

void ListLayout::OnLayout(RectTransform& rect) {
    const glm::vec2 size = rect.LaidOutSize();
    const int columns = ColumnsFor(size.x);
    float y = padding_.top;  // down from the top edge
    int placed = 0;
    for (Transform* child : transform().Children()) {
        GameObject& go = child->gameObject();
        // Skipped children do not raise placed, so they leave no hole.
        if (!go.ActiveSelf() || go.IsDestroyed()) {
            continue;
        }
        RectTransform* crt = go.GetComponent<RectTransform>();
        if (crt == nullptr) {
            continue;
        }
        const glm::vec2 pivot = crt->Pivot();
        if (mode_ == ListMode::Vertical) {
            const float h = crt->SizeDelta().y;
            const float inset = padding_.left + padding_.right;
            // Anchored to both sides, so the width is given as minus the padding; the pivot term
            // keeps the left edge at padding_.left.
            crt->SetLayoutValues({0.0f, 1.0f}, {1.0f, 1.0f}, {-inset, h},
                                 {padding_.left - inset * pivot.x, -y - h * (1.0f - pivot.y)});
            y += h + spacing_.y;
        } else {
            const int col = placed % columns;
            const int row = placed / columns;
            const float left = padding_.left + static_cast<float>(col) * (cellSize_.x + spacing_.x);
            const float top = padding_.top + static_cast<float>(row) * (cellSize_.y + spacing_.y);
            crt->SetLayoutValues(
                {0.0f, 1.0f}, {0.0f, 1.0f}, cellSize_,
                {left + cellSize_.x * pivot.x, -top - cellSize_.y * (1.0f - pivot.y)});
        }
        ++placed;
    }
    if (mode_ == ListMode::Grid) {
        // Rounds up: 7 children in 3 columns take 3 rows.
        const int rows = (placed + columns - 1) / columns;
        y = padding_.top + static_cast<float>(rows) * (cellSize_.y + spacing_.y);
    }
    if (placed > 0) {
        y -= spacing_.y;  // no gap after the last row
    }
    contentHeight_ = y + padding_.bottom;
    if (fitHeight_ && size.y != contentHeight_) {
        rect.SetLaidOutSize({size.x, contentHeight_});
    }
}

}  // namespace hr
