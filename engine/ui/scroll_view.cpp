/*
 * Keeps the content pinned to the window's top edge and shifts it up by a clamped offset. Scroll
 * calls only change offset_; OnLayout turns it into the content's anchored position.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace hr {
namespace {
constexpr glm::vec2 TOP_LEFT(0.0f, 1.0f);
constexpr glm::vec2 TOP_RIGHT(1.0f, 1.0f);
}  // namespace

RectTransform* ScrollView::Content() const {
    // Separates "never set" from "set to null": after SetContent(nullptr) there is no content, not
    // the first child.
    if (hasContent_) {
        return content_.Get();
    }
    for (Transform* child : transform().Children()) {
        if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) {
            return rt;
        }
    }
    return nullptr;
}

void ScrollView::SetContent(RectTransform* content) {
    content_ = content;
    hasContent_ = true;
    if (content != nullptr) {
        Prepare(*content);
    }
}

void ScrollView::Prepare(RectTransform& content) {
    if (content.Pivot() != glm::vec2(0.5f, 1.0f)) {
        content.SetPivot({0.5f, 1.0f});
    }
    if (content.AnchorMin() != TOP_LEFT || content.AnchorMax() != TOP_RIGHT) {
        // Both anchors now sit at the top edge, so the height must come from sizeDelta alone; the
        // laid-out height preserves it.
        const float height = content.LaidOutSize().y;
        content.SetLayoutValues(TOP_LEFT, TOP_RIGHT, {0.0f, height}, {0.0f, offset_});
    }
}

void ScrollView::RemapRefs(RefRemapper& remap) {
    remap(content_);
}

float ScrollView::MaxScroll() const {
    const RectTransform* content = Content();
    if (content == nullptr) {
        return 0.0f;
    }
    return std::max(0.0f, content->LaidOutSize().y - rectTransform().LaidOutSize().y);
}

void ScrollView::SetScrollOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, MaxScroll());
}

void ScrollView::ScrollBy(float units) {
    SetScrollOffset(offset_ + units);
}

void ScrollView::OnLayout(RectTransform& rect) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    Prepare(*content);
    // Let the content fit its height first, so the clamp sees this frame's size.
    content->LayoutFrom(rect.LaidOutSize(), rect.Pivot());
    for (UiBehaviour* b : content->Behaviours()) {
        if (b->Enabled()) {
            b->OnLayout(*content);
        }
    }
    // Content shrinking from 500 to 300 in a window of 200 pulls an offset of 250 back to 100.
    offset_ = std::clamp(offset_, 0.0f, MaxScroll());
    // SizeDelta() is read after the content's OnLayout, which may have resized it.
    content->SetLayoutValues(TOP_LEFT, TOP_RIGHT, content->SizeDelta(), {0.0f, offset_});
}

}  // namespace hr
