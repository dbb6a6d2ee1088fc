#pragma once

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {

// What the desktop shows of the game: its icon, and the smallest window its screens still read
// in.
struct Desktop {
    // The smallest text of the screens (24 canvas units of 1280) is 12 pixels tall here.
    static constexpr glm::ivec2 MIN_WINDOW{360, 640};
    // The sizes of the icon's pictures in the desktop's icon theme.
    static constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256, 512};

    // The icon, `size` pixels square: the tower of the classic look on its sky, the top floor
    // sliding in. Drawn anew at every size, with less detail where it would only blur.
    static TexturePtr Icon(int size);
};

}  // namespace hr
