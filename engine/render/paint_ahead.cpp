/*
 * Paints a list of textures in order on a background thread, skipping null entries.
 */
#include "engine/render/paint_ahead.h"

#include <utility>

namespace hr {

PaintAhead::PaintAhead(std::vector<TexturePtr> textures)
    : worker_([list = std::move(textures)] {
          for (const TexturePtr& t : list) {
              if (t != nullptr) {
                  t->PaintAhead();
              }
          }
      }) {}

PaintAhead::~PaintAhead() {
    // Destroying a std::thread that is still joinable would terminate the program.
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace hr
