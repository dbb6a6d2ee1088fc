#pragma once

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace hr {

// How a storey's windows are cut.
enum class WindowShape {
    Square,  // a framed window with a mullion
    Arched,  // a round-headed window
    Round,   // a porthole
    Tall,    // a narrow window from sill to cornice with a transom
    Band,    // one ribbon of glass along the storey
    Panes,   // a window of four panes
    Twin,    // two small windows side by side
};

// What the wall between the windows is made of.
enum class StoreyPattern {
    Courses,  // smooth render with fine courses
    Brick,    // staggered bricks
    Panels,   // cladding panels with seams and pilasters
    Plain,    // a smooth wall that darkens toward the floor line
    Stripes,  // bold bands above and below the windows
    Blocks,   // large stone blocks
    Boards,   // upright boards
};

// The patterns a roof is laid in.
enum class RoofPattern {
    Checker,  // large soft squares
    Planks,   // boards running one way
    Tiles,    // a grid of small tiles
    Gravel,   // speckled gravel
    Solar,    // dark panels in a light frame
    Rings,    // concentric squares
};

// One facade's look: its colours and how its storey is laid out.
struct FacadeStyle {
    // The wall, the ledges and pilasters, and the windows.
    glm::u8vec4 wall, trim, glass;
    int windows = 7;  // windows across the texture (the facade's one grid)
    // The shape of every window.
    WindowShape window = WindowShape::Square;
    // How the storey's wall is laid out.
    StoreyPattern pattern = StoreyPattern::Courses;
};

// A sky: a gradient from the horizon up, with a band of glow just over the horizon.
struct SkyStyle {
    // The colours at the top and at the horizon.
    glm::u8vec4 top, bottom;
    glm::u8vec4 glow{0, 0, 0, 0};  // alpha 0: no glow
};

// The colours of the scene's own look (skin 0), which the game's icon shows too.
struct ClassicLook {
    // The facade's wall.
    static constexpr glm::u8vec4 WALL{236, 226, 208, 255};
    // Ledges and pilasters; the roof's tint comes from it.
    static constexpr glm::u8vec4 TRIM{120, 132, 150, 255};
    // The windows.
    static constexpr glm::u8vec4 GLASS{88, 150, 205, 255};
    // The sky at the top of the screen.
    static constexpr glm::u8vec4 SKY_TOP{92, 160, 230, 255};
    // The sky at the horizon.
    static constexpr glm::u8vec4 SKY_BOTTOM{214, 236, 250, 255};
};

// Pictures and shapes drawn by code, so the game ships no binary assets. Each is made once per
// set of colours, painted when first shown and kept by the world's content cache.
struct Art {
    static constexpr int FACADE_WIDTH = 512;   // pixels of a facade texture, across
    static constexpr int FACADE_HEIGHT = 128;  // and up (one storey)

    // A storey of a building laid out across the whole texture from u = 0 to 1: a row of
    // windows between pilasters, a ledge at the floor line. Repeats seamlessly, so trimmed
    // faces keep lining up with the floor below.
    static TexturePtr Facade(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass);
    // The same in a facade style of its own (the plain overload is the default style).
    static TexturePtr Facade(const FacadeStyle& style);
    // One pixel of that facade (x < FACADE_WIDTH, y < FACADE_HEIGHT), for pictures of it that
    // need not paint the whole texture.
    static glm::u8vec4 FacadePixel(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass, int x,
                                   int y);
    // One pixel of a styled facade.
    static glm::u8vec4 FacadePixel(const FacadeStyle& style, int x, int y);
    // A roof texture: a faint checker of `top` inside a rim of `edge`.
    static TexturePtr Roof(glm::u8vec4 top, glm::u8vec4 edge);
    // A roof laid in `pattern`.
    static TexturePtr Roof(glm::u8vec4 top, glm::u8vec4 edge, RoofPattern pattern);
    // One pixel of that roof (x, y < ROOF_SIZE).
    static glm::u8vec4 RoofPixel(glm::u8vec4 top, glm::u8vec4 edge, RoofPattern pattern, int x,
                                 int y);
    static constexpr int ROOF_SIZE = 128;  // pixels of a roof texture, each way
    // The roof colour that goes with a facade's trim (the shop's previews show it too), and the
    // roof texture in that colour with a darker rim.
    static glm::u8vec4 RoofTint(glm::u8vec4 trim);
    // The darker colour of that roof's rim.
    static glm::u8vec4 RoofEdge(glm::u8vec4 trim);
    // RoofTint's roof with a darker rim.
    static TexturePtr SkinRoof(glm::u8vec4 trim);
    // The same roof laid in `pattern`.
    static TexturePtr SkinRoof(glm::u8vec4 trim, RoofPattern pattern);
    // A soft bright ring with a glowing centre, for the burst of a perfect drop.
    static TexturePtr BurstRing();
    // The bright ring's diameter across the burst picture (its peak, as a fraction of the
    // picture's width).
    static constexpr float BURST_RING_DIAMETER = 0.78f;
    // A vertical sky gradient.
    static TexturePtr Sky(glm::u8vec4 top, glm::u8vec4 bottom);
    // A sky with a glow over its horizon.
    static TexturePtr Sky(const SkyStyle& style);

    // A side face of a floor (floor space: x and z from -0.5 to 0.5, y from 0 to `height`)
    // with U running the way the cut rules read it: +X on the front and back faces, -Z on the
    // right and left faces.
    static MeshPtr FloorFace(BoxFace face, float height);
    // A unit quad and a box, shared by every object that shows one.
    static MeshPtr Quad();
    // A box of the given centre and size.
    static MeshPtr Box(const Bounds& box);
};

}  // namespace hr
