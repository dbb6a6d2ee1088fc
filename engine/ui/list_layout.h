#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_behaviour.h"

namespace hr {

// How ListLayout arranges its children.
enum class ListMode { Vertical, Grid };

// Space kept free inside a rectangle's edges, in canvas units.
struct UiPadding {
    // Inside the left edge.
    float left = 0.0f;
    // Inside the right edge.
    float right = 0.0f;
    // Below the top edge.
    float top = 0.0f;
    // Above the bottom edge.
    float bottom = 0.0f;
};

// Arranges the active children in child order, from the top-left corner down: a vertical
// list (each child keeps its height and spans the width inside the padding) or a grid of
// equal cells, row by row. Children are placed by the layout every frame; inactive ones are
// skipped and leave no gap. With FitHeight the list's own height follows its content, which
// is what a ScrollView scrolls.
class ListLayout final : public ComponentOf<ListLayout, UiBehaviour> {
public:
    // Vertical list or grid.
    ListMode Mode() const { return mode_; }
    // Switches between list and grid.
    void SetMode(ListMode mode) { mode_ = mode; }
    // Grid cell size in canvas units.
    glm::vec2 CellSize() const { return cellSize_; }
    // Sets the grid cell size.
    void SetCellSize(glm::vec2 size) { cellSize_ = size; }
    // Gaps between columns (x) and rows (y).
    glm::vec2 Spacing() const { return spacing_; }
    // Sets the gaps between columns and rows.
    void SetSpacing(glm::vec2 spacing) { spacing_ = spacing; }
    // Space kept free inside the list's edges.
    UiPadding Padding() const { return padding_; }
    // Sets the space kept free inside the edges.
    void SetPadding(UiPadding padding) { padding_ = padding; }
    // Grid columns; 0 fits as many as the width allows.
    int Columns() const { return columns_; }
    // Sets the grid columns; 0 fits as many as the width allows.
    void SetColumns(int columns) { columns_ = columns; }
    // Whether the list's height follows its content.
    bool FitHeight() const { return fitHeight_; }
    // Makes the list's height follow its content, or not.
    void SetFitHeight(bool fit) { fitHeight_ = fit; }

    // Height of the arranged content, padding included, as of the last layout pass.
    float ContentHeight() const { return contentHeight_; }

    // Places the active children and, with FitHeight, sizes the list to them.
    void OnLayout(RectTransform& rect) override;

private:
    int ColumnsFor(float width) const;

    ListMode mode_ = ListMode::Vertical;
    glm::vec2 cellSize_{100.0f};
    glm::vec2 spacing_{0.0f};
    UiPadding padding_;
    int columns_ = 0;
    bool fitHeight_ = false;
    float contentHeight_ = 0.0f;
};

}  // namespace hr
