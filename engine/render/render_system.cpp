/*
 * Passes each Render call on to the attached renderer with the current UI list, and counts the
 * frames.
 */
#include "engine/render/render_system.h"

#include "engine/render/renderer.h"

namespace hr {

const UiDrawList* RenderSystem::CurrentUi() const {
    return uiSource_ ? uiSource_() : nullptr;
}

void RenderSystem::Render(World& world) {
    if (renderer_ == nullptr) {
        return;
    }
    renderer_->DrawFrame(world, CurrentUi());
    ++framesDrawn_;
}

}  // namespace hr
