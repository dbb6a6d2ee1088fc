/*
 * Builds the table of park sets, whose prop templates are assembled from plain boxes, and the lawn
 * panel and generator that a floor carries. MakeDatabase pairs palettes with layouts, and MakeList
 * turns a plan's layouts into templates through MakeProp, which calls piece functions such as Tree
 * or Bench on one PropBuilder. The builder gathers boxes by material and turns them into child
 * objects in Finish, so pieces must be added before that call. The templates hang below the
 * ParkDatabase object. MakeFloorPark does not use the table: it makes the panel, lawn and props
 * root under a floor and links them to its ParkGenerator.
 */
#include "game/content/park_props.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/art.h"
#include "game/scenery/park_database.h"
#include "game/scenery/park_generator.h"

namespace hr {
namespace {

// Props are drawn in world units of a full-size floor (3.5 wide, 1 high in its own scale);
// a prop's root stretches its height by the same 3.5 so it stands at its true proportions.
constexpr float FLOOR_WIDTH = 3.5f;
constexpr glm::vec3 PROP_SCALE{1.0f, FLOOR_WIDTH, 1.0f};
// Lawn and border sit a hair apart so they never fight over the same depth.
constexpr float LAWN_LIFT = 0.004f;
// The lawn spans this fraction of the panel on both axes, which leaves a rim of 3% on each side.
// The rim follows the panel's size: a side of 1.0 gets 0.03 at either end, a side of 3.5 gets
// 0.105.
constexpr float LAWN_INSET = 0.94f;

// Takes channels from 0 to 255 and gives floats from 0 to 1 with full alpha, so Rgb(255, 0, 51)
// becomes (1, 0, 0.2, 1). Nothing is clamped here.
glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

// The materials one park set draws with, named by role. A role can stand for different things:
// crowns colour leaves, palm fronds and cactus bodies alike, and path also serves as sand, gravel
// and the snow of a snowman.
struct Palette {
    std::array<MaterialPtr, 3> crowns;
    std::array<MaterialPtr, 3> flowers;
    MaterialPtr trunk, wood, metal, glow, stone, water, jet, soil, hedge, path, kioskWall,
        kioskTrim, glass;
};

// The ground colours a park set may change: hedges, paths and stone.
struct Grounds {
    // Plans fill these by position as hedge, path, stone. The three share one type, so a swapped
    // pair would still compile and merely show the wrong colours.
    glm::vec4 hedge = Rgb(52, 128, 58);
    glm::vec4 path = Rgb(222, 206, 170);
    glm::vec4 stone = Rgb(200, 196, 186);
};

// Crowns, flowers, the kiosk wall and the ground colours vary by set. The rest, such as wood,
// metal and water, is fixed in here, so changing one of those changes it in all the sets.
Palette MakePalette(std::array<glm::vec4, 3> crowns, std::array<glm::vec4, 3> flowers,
                    glm::vec4 kioskWall, const Grounds& ground = {}) {
    Palette p;
    for (std::size_t i = 0; i < 3; ++i) {
        p.crowns[i] = Material::Make(crowns[i]);
        p.flowers[i] = Material::Make(flowers[i]);
    }
    p.trunk = Material::Make(Rgb(112, 76, 48));
    p.wood = Material::Make(Rgb(170, 112, 62));
    p.metal = Material::Make(Rgb(70, 76, 86));
    p.glow = Material::Make(Rgb(255, 236, 160));
    // Lamp and lantern heads use this material. Being unlit, it keeps its full colour whatever the
    // scene's light does, which makes the heads look as if they shine.
    p.glow->SetUnlit(true);
    p.stone = Material::Make(ground.stone);
    p.water = Material::Make(Rgb(84, 160, 226));
    p.jet = Material::Make(Rgb(196, 230, 255));
    p.soil = Material::Make(Rgb(104, 72, 46));
    p.hedge = Material::Make(ground.hedge);
    p.path = Material::Make(ground.path);
    p.kioskWall = Material::Make(kioskWall);
    p.kioskTrim = Material::Make(Rgb(250, 248, 240));
    p.glass = Material::Make(Rgb(60, 84, 110));
    return p;
}

// Gathers a prop's boxes into one mesh per material under a template root.
class PropBuilder {
public:
    // The table object supplies both the world and the parent, so the root is created in the
    // table's own world and directly below it.
    PropBuilder(GameObject& table, std::string name)
        : root_(table.world().CreateObject(std::move(name), &table.transform())) {}

    // A box standing on `bottom` (x, y, z: centre across, base height, centre along Z).
    void Box(glm::vec3 bottom, glm::vec3 size, const MaterialPtr& material) {
        // Meshes hold the box's centre, hence the half height added to its base, and are divided
        // by the floor width. A trunk 0.22 high is stored as about 0.063; the root's vertical
        // stretch of 3.5 brings it back to 0.22. Across and along, the floor's own width does the
        // same job.
        const Bounds box{(bottom + glm::vec3(0.0f, size.y * 0.5f, 0.0f)) / FLOOR_WIDTH,
                         size / FLOOR_WIDTH};
        Mesh& mesh = MeshFor(material);
        // Nobody sees under a prop.
        for (BoxFace f :
             {BoxFace::Top, BoxFace::Front, BoxFace::Back, BoxFace::Left, BoxFace::Right}) {
            mesh.AddFace(f, box);
        }
    }
    // Deals the three crown colours in turn, counted per builder: a template's first plant takes
    // crowns[0], its fourth takes crowns[0] again. The result refers into the palette, so the
    // palette must outlive its use. A piece should call this once and keep the reference, or its
    // parts would differ in colour.
    const MaterialPtr& NextCrown(const Palette& p) { return p.crowns[crown_++ % 3]; }
    // Flowers have their own counter, so adding a tree to a layout does not shift the colours of
    // its flower beds.
    const MaterialPtr& NextFlower(const Palette& p) { return p.flowers[flower_++ % 3]; }

    // Makes one child object for each material used, however many boxes share it. Call it once,
    // after the last box: a second call would add the same parts again under the root.
    GameObject& Finish() {
        for (auto& [material, mesh] : parts_) {
            GameObject& part = root_.world().CreateObject("Part", &root_.transform());
            part.AddComponent<MeshFilter>(mesh);
            part.AddComponent<MeshRenderer>(material);
        }
        root_.transform().SetLocalScale(PROP_SCALE);
        // This comes last, when the parts and the scale are already in place on the root.
        root_.MakeTemplate();
        return root_;
    }

private:
    // Finds the mesh by comparing material pointers, not colours, so two materials of equal colour
    // still get separate parts. The meshes live on the heap, so a returned reference stays valid
    // when parts_ grows and moves its entries.
    Mesh& MeshFor(const MaterialPtr& material) {
        for (auto& [m, mesh] : parts_) {
            if (m == material) {
                return *mesh;
            }
        }
        parts_.emplace_back(material, std::make_shared<Mesh>());
        return *parts_.back().second;
    }

    GameObject& root_;
    std::vector<std::pair<MaterialPtr, MeshPtr>> parts_;
    unsigned crown_ = 0;
    unsigned flower_ = 0;
};

// ---- pieces, in world units of a full floor; x runs along the strip, z across it.

void Tree(PropBuilder& b, const Palette& p, float x, float z, float s = 1.0f) {
    const MaterialPtr& crown = b.NextCrown(p);
    b.Box({x, 0.0f, z}, glm::vec3(0.08f, 0.22f, 0.08f) * s, p.trunk);
    // The crown starts at 0.18, below the trunk's top at 0.22, so they overlap and show no gap.
    // Heights are multiplied by s as well as sizes, which keeps the pieces joined at any scale,
    // while x and z stay the fixed foot of the tree.
    b.Box({x, 0.18f * s, z}, glm::vec3(0.34f, 0.28f, 0.34f) * s, crown);
    b.Box({x, 0.46f * s, z}, glm::vec3(0.22f, 0.14f, 0.22f) * s, crown);
}

// Three tiers narrow upward, each starting where the one below ends: 0.1 + 0.16 = 0.26, 0.26 +
// 0.16 = 0.42, and the tip is at 0.60. The trunk reaches 0.14 and so ends inside the lowest tier.
void Pine(PropBuilder& b, const Palette& p, float x, float z, float s = 1.0f) {
    const MaterialPtr& crown = b.NextCrown(p);
    b.Box({x, 0.0f, z}, glm::vec3(0.07f, 0.14f, 0.07f) * s, p.trunk);
    b.Box({x, 0.1f * s, z}, glm::vec3(0.36f, 0.16f, 0.36f) * s, crown);
    b.Box({x, 0.26f * s, z}, glm::vec3(0.26f, 0.16f, 0.26f) * s, crown);
    b.Box({x, 0.42f * s, z}, glm::vec3(0.15f, 0.18f, 0.15f) * s, crown);
}

// Faces the viewer (-z) when `back` is +1, the other way when -1.
void Bench(PropBuilder& b, const Palette& p, float x, float z, float back = 1.0f) {
    b.Box({x, 0.09f, z}, {0.42f, 0.035f, 0.14f}, p.wood);
    // The backrest stands on the seat's top at 0.09 + 0.035 = 0.125. Shifted by 0.055 with a depth
    // of 0.03, it ends at 0.07 from the centre, flush with the edge of the 0.14 deep seat.
    b.Box({x, 0.125f, z + 0.055f * back}, {0.42f, 0.1f, 0.03f}, p.wood);
    for (float leg : {-0.17f, 0.17f}) {
        b.Box({x + leg, 0.0f, z}, {0.035f, 0.09f, 0.12f}, p.metal);
    }
}

void Lamp(PropBuilder& b, const Palette& p, float x, float z) {
    b.Box({x, 0.0f, z}, {0.03f, 0.42f, 0.03f}, p.metal);
    b.Box({x, 0.42f, z}, {0.08f, 0.07f, 0.08f}, p.glow);
}

// A stone slab with soil laid on it, inset by 0.03 on each side so that the stone shows as a rim.
// The flowers stand on the soil's top, at 0.05 + 0.012 = 0.062.
void Bed(PropBuilder& b, const Palette& p, float x, float z, float w, float d) {
    b.Box({x, 0.0f, z}, {w, 0.05f, d}, p.stone);
    b.Box({x, 0.05f, z}, {w - 0.06f, 0.012f, d - 0.06f}, p.soil);
    // Flowers sit on a 0.1 grid, and the cast drops any part cell. A bed of 1.4 by 0.36 gives 13.2
    // and 2.8, so 13 columns and 2 rows. A bed less than about 0.18 wide or deep gets no flowers
    // at all.
    const int cols = static_cast<int>((w - 0.08f) / 0.1f);
    const int rows = static_cast<int>((d - 0.08f) / 0.1f);
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Centres the grid on the bed: 13 columns run from -0.6 to 0.6 around x, and 2 rows
            // lie at -0.05 and 0.05 around z.
            const float fx = x + (i - (cols - 1) * 0.5f) * 0.1f;
            const float fz = z + (j - (rows - 1) * 0.5f) * 0.1f;
            // Colours are dealt along z first, so with 2 or 4 rows the pattern shifts from column
            // to column. With 3 rows each row would come out in a single colour.
            b.Box({fx, 0.062f, fz}, {0.055f, 0.05f, 0.055f}, b.NextFlower(p));
        }
    }
}

void Hedge(PropBuilder& b, const Palette& p, float x, float z, float w, float d) {
    b.Box({x, 0.0f, z}, {w, 0.14f, d}, p.hedge);
}

// Pieces placed on a path still start at height 0 and simply sink into it. Something flat laid on
// top has to start at 0.012, as the raked lines in ZenGarden do.
void Path(PropBuilder& b, const Palette& p, float x, float z, float w, float d) {
    b.Box({x, 0.0f, z}, {w, 0.012f, d}, p.path);
}

void Fountain(PropBuilder& b, const Palette& p, float x, float z, float size) {
    const float wall = 0.06f;
    const float h = 0.12f;
    // Distance from the centre to the middle of a wall, so that the outer faces land exactly on
    // size. With size 0.9 it is 0.42, and adding half a wall gives 0.45.
    const float half = (size - wall) * 0.5f;
    b.Box({x, 0.0f, z - half}, {size, h, wall}, p.stone);
    b.Box({x, 0.0f, z + half}, {size, h, wall}, p.stone);
    // These two walls are shorter by both wall thicknesses, so they fit between the first two
    // without overlapping at the corners.
    b.Box({x - half, 0.0f, z}, {wall, h, size - 2.0f * wall}, p.stone);
    b.Box({x + half, 0.0f, z}, {wall, h, size - 2.0f * wall}, p.stone);
    b.Box({x, 0.0f, z}, {size - 2.0f * wall, 0.08f, size - 2.0f * wall}, p.water);
    // The column starts at the water's surface, 0.08, and carries the bowl at 0.3 and the jet at
    // 0.35. These parts do not follow size, so the basin has to stay wider inside than the 0.28
    // bowl; at size 0.7 it is 0.58.
    b.Box({x, 0.08f, z}, {0.1f, 0.22f, 0.1f}, p.stone);
    b.Box({x, 0.3f, z}, {0.28f, 0.05f, 0.28f}, p.stone);
    b.Box({x, 0.35f, z}, {0.05f, 0.14f, 0.05f}, p.jet);
}

void Pond(PropBuilder& b, const Palette& p, float x, float z, float w, float d) {
    b.Box({x, 0.0f, z}, {w, 0.03f, d}, p.stone);
    // The water lies on the stone slab, 0.05 in from each edge, so its top is at 0.04. The two
    // pads start at that height, and their positions follow w and d so they keep their place in
    // ponds of other sizes.
    b.Box({x, 0.03f, z}, {w - 0.1f, 0.01f, d - 0.1f}, p.water);
    b.Box({x - w * 0.2f, 0.04f, z + d * 0.1f}, {0.12f, 0.01f, 0.1f}, p.hedge);
    b.Box({x + w * 0.15f, 0.04f, z - d * 0.15f}, {0.1f, 0.01f, 0.12f}, p.hedge);
}

void Kiosk(PropBuilder& b, const Palette& p, float x, float z) {
    b.Box({x, 0.0f, z}, {0.44f, 0.34f, 0.34f}, p.kioskWall);
    // The wall's front face is at z - 0.17. The pane spans z - 0.177 to z - 0.167, so it stands
    // 0.007 proud of the wall and its face does not share the wall's depth.
    b.Box({x, 0.12f, z - 0.172f}, {0.3f, 0.12f, 0.01f}, p.glass);
    b.Box({x, 0.26f, z - 0.2f}, {0.48f, 0.03f, 0.1f}, p.kioskTrim);
    b.Box({x, 0.34f, z}, {0.5f, 0.05f, 0.4f}, p.kioskTrim);
}

// A palm: a leaning trunk of stacked blocks and a crown of fronds.
void Palm(PropBuilder& b, const Palette& p, float x, float z, float s = 1.0f) {
    const MaterialPtr& crown = b.NextCrown(p);
    for (int i = 0; i < 4; ++i) {
        // Each block starts where the last ends, 0.12 higher, and moves 0.025 along x, which gives
        // the lean.
        b.Box({x + 0.025f * i * s, 0.12f * i * s, z}, glm::vec3(0.07f, 0.12f, 0.07f) * s, p.wood);
    }
    // The crown continues the trunk's steps: after four blocks the lean is 4 * 0.025 = 0.1 and the
    // height 4 * 0.12 = 0.48. Changing the number of blocks means changing both figures.
    const float tx = x + 0.1f * s;
    const float ty = 0.48f * s;
    b.Box({tx, ty, z}, glm::vec3(0.46f, 0.035f, 0.1f) * s, crown);
    b.Box({tx, ty, z}, glm::vec3(0.1f, 0.035f, 0.46f) * s, crown);
    b.Box({tx, ty + 0.03f * s, z}, glm::vec3(0.12f, 0.06f, 0.12f) * s, p.trunk);
}

// A cactus with two arms.
void Cactus(PropBuilder& b, const Palette& p, float x, float z, float s = 1.0f) {
    const MaterialPtr& body = b.NextCrown(p);
    b.Box({x, 0.0f, z}, glm::vec3(0.09f, 0.4f, 0.09f) * s, body);
    // Each arm is a stub with an upright at the same base height. The stub reaches from 0.04 to
    // 0.12 off centre and the body is 0.045 to its side, so they overlap slightly and look joined.
    b.Box({x - 0.08f * s, 0.14f * s, z}, glm::vec3(0.08f, 0.05f, 0.06f) * s, body);
    b.Box({x - 0.1f * s, 0.14f * s, z}, glm::vec3(0.05f, 0.14f, 0.05f) * s, body);
    b.Box({x + 0.08f * s, 0.2f * s, z}, glm::vec3(0.08f, 0.05f, 0.06f) * s, body);
    b.Box({x + 0.1f * s, 0.2f * s, z}, glm::vec3(0.05f, 0.12f, 0.05f) * s, body);
    b.Box({x, 0.4f * s, z}, glm::vec3(0.05f, 0.03f, 0.05f) * s, b.NextFlower(p));
}

// A low boulder with a smaller stone leaning on it.
void Rock(PropBuilder& b, const Palette& p, float x, float z, float s = 1.0f) {
    b.Box({x, 0.0f, z}, glm::vec3(0.26f, 0.12f, 0.2f) * s, p.stone);
    b.Box({x - 0.03f * s, 0.12f * s, z + 0.02f * s}, glm::vec3(0.16f, 0.06f, 0.12f) * s, p.stone);
    // This side stone reaches 0.2 along x while the boulder ends at 0.13, so a rock takes more
    // room on its +x side.
    b.Box({x + 0.15f * s, 0.0f, z - 0.04f * s}, glm::vec3(0.1f, 0.07f, 0.1f) * s, p.stone);
}

// A stone lantern.
void Lantern(PropBuilder& b, const Palette& p, float x, float z) {
    // The four parts stack without gaps: 0.03, then 0.03 + 0.16 = 0.19, then 0.19 + 0.06 = 0.25. A
    // change to one height has to be carried into the bases above it.
    b.Box({x, 0.0f, z}, {0.1f, 0.03f, 0.1f}, p.stone);
    b.Box({x, 0.03f, z}, {0.04f, 0.16f, 0.04f}, p.stone);
    b.Box({x, 0.19f, z}, {0.08f, 0.06f, 0.08f}, p.glow);
    b.Box({x, 0.25f, z}, {0.16f, 0.03f, 0.16f}, p.stone);
}

// A snowman.
void Snowman(PropBuilder& b, const Palette& p, float x, float z) {
    // The snow is the set's path material, which is near white in the snowy park's ground colours.
    // In another set a snowman would take on the colour of its paths.
    b.Box({x, 0.0f, z}, {0.16f, 0.14f, 0.16f}, p.path);
    b.Box({x, 0.14f, z}, {0.11f, 0.1f, 0.11f}, p.path);
    b.Box({x, 0.24f, z - 0.06f}, {0.02f, 0.02f, 0.05f}, b.NextFlower(p));
    b.Box({x, 0.24f, z}, {0.1f, 0.02f, 0.1f}, p.metal);
}

// ---- templates. Small ones stay within 0.5 across the strip, middle ones within 1.0 and big
// ones within 1.45, so each fits the narrowest strip of its size class.

enum class Layout {
    // The enum is scoped, so a layout may share its name with a piece function: Layout::Tree is a
    // whole prop, while Tree(...) adds one tree to a builder.
    Tree,
    BenchPair,
    FlowerBed,
    PinePair,
    Kiosk,
    TreeRow,
    BenchWalk,
    FlowerBeds,
    Market,
    PineRow,
    FountainPlaza,
    Grove,
    Garden,
    PondTrees,
    Palms,
    CactusPair,
    RockPair,
    Lanterns,
    PalmBeach,
    CactusRow,
    RockGarden,
    SnowPines,
    PalmGrove,
    Desert,
    ZenGarden,
    WinterPark,
};

// Builds one template from a layout, centred on the root. The switch has no default, so a new
// layout without a case here would give a root with no parts.
GameObject& MakeProp(GameObject& table, const Palette& p, Layout layout, const std::string& name) {
    PropBuilder b(table, name);
    switch (layout) {
        case Layout::Tree:
            Tree(b, p, 0.0f, 0.0f, 1.1f);
            Hedge(b, p, -0.45f, 0.0f, 0.3f, 0.2f);
            Hedge(b, p, 0.45f, 0.0f, 0.3f, 0.2f);
            break;
        case Layout::BenchPair:
            Bench(b, p, -0.4f, 0.0f);
            Bench(b, p, 0.4f, 0.0f);
            Lamp(b, p, 0.0f, 0.05f);
            Tree(b, p, -1.0f, 0.0f, 0.9f);
            Tree(b, p, 1.0f, 0.0f, 0.9f);
            break;
        case Layout::FlowerBed:
            Bed(b, p, 0.0f, 0.0f, 1.4f, 0.36f);
            Tree(b, p, -1.05f, 0.0f, 0.8f);
            Tree(b, p, 1.05f, 0.0f, 0.8f);
            break;
        case Layout::PinePair:
            Pine(b, p, -0.35f, 0.0f);
            Pine(b, p, 0.35f, 0.0f, 1.2f);
            Pine(b, p, 1.0f, 0.0f, 0.85f);
            break;
        case Layout::Kiosk:
            Kiosk(b, p, 0.0f, 0.0f);
            Lamp(b, p, -0.5f, 0.0f);
            Bench(b, p, 0.75f, 0.0f);
            break;
        case Layout::TreeRow:
            for (float x : {-1.1f, 0.0f, 1.1f}) {
                Tree(b, p, x, 0.0f, 1.2f);
            }
            Hedge(b, p, -0.55f, 0.25f, 0.5f, 0.18f);
            Hedge(b, p, 0.55f, 0.25f, 0.5f, 0.18f);
            break;
        case Layout::BenchWalk:
            Path(b, p, 0.0f, 0.0f, 2.8f, 0.36f);
            Bench(b, p, -0.5f, 0.34f);
            Bench(b, p, 0.5f, 0.34f);
            Lamp(b, p, 0.0f, 0.36f);
            Tree(b, p, -1.1f, -0.32f);
            Tree(b, p, 0.0f, -0.32f);
            Tree(b, p, 1.1f, -0.32f);
            break;
        case Layout::FlowerBeds:
            for (float x : {-0.75f, 0.75f}) {
                Bed(b, p, x, -0.24f, 1.0f, 0.36f);
                Bed(b, p, x, 0.24f, 1.0f, 0.36f);
            }
            Tree(b, p, 0.0f, 0.0f, 1.1f);
            break;
        case Layout::Market:
            Kiosk(b, p, -0.75f, 0.0f);
            Kiosk(b, p, 0.75f, 0.0f);
            // The -1 turns this bench round, so it faces +z with its back toward the lamp.
            Bench(b, p, 0.0f, 0.28f, -1.0f);
            Lamp(b, p, 0.0f, -0.3f);
            break;
        case Layout::PineRow:
            for (float x : {-1.2f, -0.4f, 0.4f, 1.2f}) {
                // The two pines left of centre stand at z 0.18 and the two right of it at -0.18,
                // so the row breaks once in the middle. At scale 1.25 a pine is 0.45 across and
                // reaches 0.405 from the centre line.
                Pine(b, p, x, x < 0.0f ? 0.18f : -0.18f, 1.25f);
            }
            break;
        case Layout::FountainPlaza:
            Path(b, p, 0.0f, 0.0f, 1.4f, 1.4f);
            Fountain(b, p, 0.0f, 0.0f, 0.9f);
            for (float x : {-1.15f, 1.15f}) {
                Tree(b, p, x, -0.42f, 1.2f);
                Tree(b, p, x, 0.42f, 1.2f);
            }
            Bench(b, p, 0.0f, 0.58f);
            break;
        case Layout::Grove:
            for (float x : {-1.1f, 0.0f, 1.1f}) {
                Tree(b, p, x, -0.4f, 1.3f);
            }
            for (float x : {-0.55f, 0.55f}) {
                Tree(b, p, x, 0.4f, 1.1f);
            }
            Bench(b, p, 1.2f, 0.3f);
            break;
        case Layout::Garden:
            Fountain(b, p, 0.0f, 0.0f, 0.7f);
            for (float x : {-0.85f, 0.85f}) {
                Bed(b, p, x, -0.36f, 0.8f, 0.5f);
                Bed(b, p, x, 0.36f, 0.8f, 0.5f);
            }
            break;
        case Layout::PondTrees:
            Pond(b, p, 0.0f, 0.0f, 1.5f, 1.1f);
            Pine(b, p, -1.2f, -0.35f, 1.2f);
            Tree(b, p, -1.15f, 0.4f, 1.1f);
            Tree(b, p, 1.2f, 0.0f, 1.3f);
            Bench(b, p, 0.0f, 0.62f);
            break;
        case Layout::Palms:
            Palm(b, p, -0.3f, 0.0f, 1.0f);
            Palm(b, p, 0.45f, 0.0f, 0.85f);
            Rock(b, p, 1.2f, 0.0f, 0.8f);
            break;
        case Layout::CactusPair:
            Cactus(b, p, -0.35f, 0.0f, 1.1f);
            Cactus(b, p, 0.4f, 0.0f, 0.8f);
            Rock(b, p, 1.1f, 0.0f);
            break;
        case Layout::RockPair:
            Rock(b, p, -0.4f, 0.0f, 1.2f);
            Lantern(b, p, 0.3f, 0.0f);
            Tree(b, p, 1.0f, 0.0f, 0.7f);
            break;
        case Layout::Lanterns:
            for (float x : {-1.1f, -0.35f, 0.35f, 1.1f}) {
                Lantern(b, p, x, 0.0f);
            }
            Path(b, p, 0.0f, 0.0f, 2.6f, 0.14f);
            break;
        case Layout::PalmBeach:
            Path(b, p, 0.0f, 0.05f, 1.8f, 0.45f);
            Palm(b, p, -1.0f, -0.2f, 1.2f);
            Palm(b, p, 1.0f, 0.15f, 1.1f);
            Kiosk(b, p, 0.0f, 0.1f);
            break;
        case Layout::CactusRow:
            Path(b, p, 0.25f, 0.0f, 1.6f, 0.45f);
            for (float x : {-1.1f, -0.2f, 0.7f}) {
                // The two left cacti stand on the -z side and the right one on the +z side; the
                // rocks below take the opposite side at each end.
                Cactus(b, p, x, x < 0.0f ? -0.2f : 0.2f, 1.2f);
            }
            Rock(b, p, 1.25f, -0.2f);
            Rock(b, p, -0.65f, 0.25f, 0.8f);
            break;
        case Layout::RockGarden:
            Path(b, p, -0.3f, 0.05f, 1.6f, 0.5f);
            Rock(b, p, -0.8f, 0.0f, 1.4f);
            Rock(b, p, 0.4f, 0.1f, 1.0f);
            Lantern(b, p, 1.2f, -0.2f);
            Tree(b, p, -0.1f, -0.25f, 0.6f);
            break;
        case Layout::SnowPines:
            for (float x : {-1.1f, 0.0f, 1.1f}) {
                // The exact float comparison works because x is the literal 0.0f from the list,
                // not a computed value.
                Pine(b, p, x, x == 0.0f ? 0.15f : -0.15f, 1.2f);
            }
            Snowman(b, p, 0.55f, -0.2f);
            Lamp(b, p, -0.55f, 0.2f);
            break;
        case Layout::PalmGrove:
            Pond(b, p, 0.0f, 0.0f, 1.2f, 0.9f);
            for (float x : {-1.15f, 1.15f}) {
                // The lean moves a palm's crown 0.13 along x at scale 1.3, so the right one
                // reaches 1.15 + 0.13 + 0.299 = 1.579, still within half the floor width of 1.75.
                Palm(b, p, x, -0.35f, 1.3f);
                Palm(b, p, x, 0.35f, 1.1f);
            }
            Bench(b, p, 0.0f, 0.6f);
            break;
        case Layout::Desert:
            Path(b, p, -0.1f, 0.35f, 1.8f, 0.5f);
            for (float x : {-1.1f, 0.0f, 1.1f}) {
                Cactus(b, p, x, -0.35f, 1.3f);
            }
            Rock(b, p, -0.5f, 0.35f, 1.3f);
            Rock(b, p, 0.25f, 0.4f, 1.0f);
            Kiosk(b, p, 1.1f, 0.3f);
            break;
        case Layout::ZenGarden:
            // Raked gravel round the rocks, lawn beyond it.
            Path(b, p, -0.1f, 0.0f, 1.9f, 0.8f);
            for (int i = -1; i <= 1; ++i) {
                // Each line starts at 0.012, the top of the gravel. The three lie at z -0.22, 0
                // and 0.22, and their length of 1.7 leaves 0.1 of gravel at both ends.
                b.Box({-0.1f, 0.012f, static_cast<float>(i) * 0.22f}, {1.7f, 0.006f, 0.03f},
                      p.stone);
            }
            Rock(b, p, -0.7f, 0.1f, 1.6f);
            Rock(b, p, 0.6f, -0.25f, 1.2f);
            Lantern(b, p, 1.25f, 0.45f);
            Tree(b, p, -1.25f, -0.4f, 0.8f);
            break;
        case Layout::WinterPark:
            Path(b, p, 0.0f, 0.0f, 2.8f, 0.36f);
            for (float x : {-1.15f, 1.15f}) {
                Pine(b, p, x, -0.42f, 1.3f);
                Pine(b, p, x, 0.42f, 1.1f);
            }
            Snowman(b, p, -0.3f, 0.45f);
            Snowman(b, p, 0.4f, -0.45f);
            Lamp(b, p, 0.0f, 0.3f);
            break;
    }
    return b.Finish();
}

// What one park set is made of: its materials and two layouts for each strip size. The same layout
// may appear in several plans and then differs by palette.
struct ParkPlan {
    Palette palette;
    std::array<Layout, 2> small, mid, big;
};

// Makes the templates for one strip size, named by set, size and index, such as "Park 3 Mid 1".
// The result has three entries, of which the first and last refer to the same object.
std::vector<ObjectRef<GameObject>> MakeList(GameObject& table, const ParkPlan& plan, int parkId,
                                            const std::array<Layout, 2>& layouts,
                                            const char* size) {
    std::vector<ObjectRef<GameObject>> list;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        list.emplace_back(
            &MakeProp(table, plan.palette, layouts[i],
                      "Park " + std::to_string(parkId) + " " + size + " " + std::to_string(i)));
    }
    // The draw never reaches a list's last entry, so the first template closes the list again
    // and both layouts above are drawn.
    list.push_back(list.front());
    return list;
}

}  // namespace

// Builds the whole table in one call: 8 sets with 3 sizes of 2 layouts make 48 templates, placed
// below the object that holds the table.
ParkDatabase& ParkProps::MakeDatabase(World& world) {
    GameObject& obj = world.CreateObject("ParkDatabase");
    ParkDatabase& table = obj.AddComponent<ParkDatabase>();
    const std::array<glm::vec4, 3> greens{Rgb(74, 168, 72), Rgb(98, 186, 80), Rgb(58, 146, 88)};
    // The third colour is a leaf green, so every third tree of a template stays green among the
    // pink ones.
    const std::array<glm::vec4, 3> blossom{Rgb(240, 150, 190), Rgb(250, 206, 222),
                                           Rgb(118, 190, 96)};
    const std::array<glm::vec4, 3> autumn{Rgb(232, 128, 44), Rgb(204, 64, 48), Rgb(240, 190, 60)};
    const std::array<glm::vec4, 3> bright{Rgb(236, 70, 90), Rgb(250, 214, 70), Rgb(160, 100, 220)};
    const std::array<glm::vec4, 3> pastel{Rgb(250, 250, 250), Rgb(240, 160, 200),
                                          Rgb(250, 220, 120)};
    const std::array<glm::vec4, 3> cacti{Rgb(78, 140, 70), Rgb(104, 160, 84), Rgb(60, 120, 84)};
    const std::array<glm::vec4, 3> palms{Rgb(60, 170, 90), Rgb(90, 190, 70), Rgb(40, 150, 110)};
    const std::array<glm::vec4, 3> snow{Rgb(236, 244, 250), Rgb(206, 226, 240), Rgb(250, 250, 255)};
    const std::array<glm::vec4, 3> maple{Rgb(200, 40, 50), Rgb(90, 120, 60), Rgb(170, 60, 90)};
    const std::array<glm::vec4, 3> red{Rgb(230, 60, 40), Rgb(240, 120, 40), Rgb(250, 200, 80)};
    // Rows are in park id order, since the loop below uses the index as the id. Raising PARK_COUNT
    // without adding a row would still compile and leave a plan with empty materials.
    const ParkPlan plans[PARK_COUNT] = {
        // A city park: trees, benches and a fountain.
        {MakePalette(greens, bright, Rgb(80, 150, 220)),
         {Layout::Tree, Layout::BenchPair},
         {Layout::TreeRow, Layout::BenchWalk},
         {Layout::FountainPlaza, Layout::Grove}},
        // A flower garden under blossoming trees.
        {MakePalette(blossom, bright, Rgb(230, 120, 160)),
         {Layout::FlowerBed, Layout::Tree},
         {Layout::FlowerBeds, Layout::TreeRow},
         {Layout::Garden, Layout::FountainPlaza}},
        // A plaza with kiosks.
        {MakePalette(greens, pastel, Rgb(220, 70, 60)),
         {Layout::Kiosk, Layout::BenchPair},
         {Layout::Market, Layout::BenchWalk},
         {Layout::FountainPlaza, Layout::Garden}},
        // An autumn wood with pines and a pond.
        {MakePalette(autumn, autumn, Rgb(160, 110, 70)),
         {Layout::PinePair, Layout::Tree},
         {Layout::PineRow, Layout::TreeRow},
         {Layout::PondTrees, Layout::Grove}},
        // A desert garden of cacti and boulders on sand.
        {MakePalette(cacti, red, Rgb(210, 150, 90),
                     {Rgb(150, 140, 80), Rgb(232, 206, 150), Rgb(196, 150, 110)}),
         {Layout::CactusPair, Layout::RockPair},
         {Layout::CactusRow, Layout::RockGarden},
         {Layout::Desert, Layout::Desert}},
        // A beach with palms, a hut and a lagoon.
        {MakePalette(palms, bright, Rgb(250, 200, 90),
                     {Rgb(60, 150, 90), Rgb(246, 228, 180), Rgb(230, 220, 200)}),
         {Layout::Palms, Layout::CactusPair},
         {Layout::PalmBeach, Layout::BenchWalk},
         {Layout::PalmGrove, Layout::PondTrees}},
        // A snowy park: white pines, snowmen and lamps.
        {MakePalette(snow, red, Rgb(120, 70, 60),
                     {Rgb(220, 236, 244), Rgb(250, 252, 255), Rgb(180, 190, 200)}),
         {Layout::PinePair, Layout::Tree},
         {Layout::SnowPines, Layout::PineRow},
         {Layout::WinterPark, Layout::Grove}},
        // A stone garden: raked gravel, rocks, lanterns and maples.
        {MakePalette(maple, maple, Rgb(70, 60, 60),
                     {Rgb(40, 96, 60), Rgb(214, 210, 200), Rgb(120, 118, 112)}),
         {Layout::RockPair, Layout::Tree},
         {Layout::Lanterns, Layout::RockGarden},
         {Layout::ZenGarden, Layout::Garden}},
    };
    for (int id = 0; id < PARK_COUNT; ++id) {
        const ParkPlan& plan = plans[id];
        ParkData data;
        data.ParkId = id;
        data.SmallSizePark = MakeList(obj, plan, id, plan.small, "Small");
        data.MidSizePark = MakeList(obj, plan, id, plan.mid, "Mid");
        data.BigSizePark = MakeList(obj, plan, id, plan.big, "Big");
        table.Parks.push_back(std::move(data));
    }
    return table;
}

// Adds the park parts to one floor and returns the generator, which is a component of the floor
// itself. Call it once per floor, as each call adds another set of objects.
ParkGenerator& ParkProps::MakeFloorPark(GameObject& floor) {
    World& world = floor.world();
    // The panel lies on the roof: turned so its own Y runs along the floor's Z and it faces up.
    GameObject& park = world.CreateObject("Park", &floor.transform());
    park.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // At zero scale neither the panel nor the lawn below it shows, until something gives the panel
    // a size.
    park.transform().SetLocalScale(glm::vec3(0.0f));
    park.AddComponent<MeshFilter>(Art::Quad());
    park.AddComponent<MeshRenderer>(Material::Make());
    // The lawn covers all but a rim of the panel, which keeps the border colour.
    GameObject& lawn = world.CreateObject("Lawn", &park.transform());
    // After the panel's turn its local -Z points up, so the negative offset puts the lawn above
    // the border.
    lawn.transform().SetLocalPosition({0.0f, 0.0f, -LAWN_LIFT});
    lawn.transform().SetLocalScale({LAWN_INSET, LAWN_INSET, 1.0f});
    lawn.AddComponent<MeshFilter>(Art::Quad());
    lawn.AddComponent<MeshRenderer>(Material::Make({0.0f, 1.0f, 0.0f, 1.0f}));
    // The props root hangs from the floor, not from the panel, so the panel's turn and zero scale
    // do not reach the props.
    GameObject& props = world.CreateObject("Park Props", &floor.transform());
    ParkGenerator& gen = floor.AddComponent<ParkGenerator>();
    gen.Park = &park;
    gen.ParkLawn = &lawn;
    gen.ParkPropertiesRoot = &props;
    return gen;
}

}  // namespace hr
