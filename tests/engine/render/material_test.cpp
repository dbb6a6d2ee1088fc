/*
 * Checks materials, textures, sprites, the UI draw list and the render system without opening a
 * window. The material tests follow one rule through renderers: a write to a shared material
 * reaches whoever shares it, while GetMaterial gives a renderer a copy of its own. The texture
 * tests cover pixel layout and painters that run only when pixels are needed, also while a worker
 * paints ahead. The last tests count the commands and indices of a UI list and show that a
 * headless world steps without drawing.
 */
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/paint_ahead.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "engine/render/ui_draw_list.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

const glm::vec4 RED{1, 0, 0, 1};
const glm::vec4 GREEN{0, 1, 0, 1};
const glm::vec4 BLUE{0, 0, 1, 1};

// Passing a null material is allowed and gives a renderer that has none yet.
MeshRenderer& MakeBox(World& world, const std::string& name, MaterialPtr material) {
    GameObject& go = world.CreateObject(name);
    go.AddComponent<MeshFilter>(Mesh::Box());
    return go.AddComponent<MeshRenderer>(std::move(material));
}

TEST(MaterialTest, OwnCopyLeavesTheSharedOneAndItsOtherUsersAlone) {
    test::TestWorld tw;
    auto shared = Material::Make(RED);
    MeshRenderer& a = MakeBox(tw.world(), "A", shared);
    MeshRenderer& b = MakeBox(tw.world(), "B", shared);

    // The first GetMaterial call swaps the renderer's shared material for a private copy, so the
    // writes below must not show through shared or b.
    Material& own = a.GetMaterial();
    own.SetColor(GREEN);
    own.SetTextureOffset({0.5f, 0.0f});

    EXPECT_EQ(shared->Color(), RED);
    EXPECT_EQ(shared->TextureOffset(), glm::vec2(0.0f));
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_EQ(a.SharedMaterial()->Color(), GREEN);
    EXPECT_NE(a.SharedMaterial(), shared);
    // Later calls hand back the same copy.
    EXPECT_EQ(&a.GetMaterial(), &own);
    EXPECT_TRUE(a.HasOwnMaterial());

    // A shared write now reaches b only.
    shared->SetColor(BLUE);
    EXPECT_EQ(b.SharedMaterial()->Color(), BLUE);
    EXPECT_EQ(a.SharedMaterial()->Color(), GREEN);

    // Setting a shared material again drops the copy.
    a.SetSharedMaterial(shared);
    EXPECT_FALSE(a.HasOwnMaterial());
    EXPECT_EQ(a.SharedMaterial()->Color(), BLUE);
}

TEST(MaterialTest, SharedWriteReachesEveryRendererThatSharesIt) {
    test::TestWorld tw;
    auto shared = Material::Make(RED);
    auto texture = Texture2D::Make(2, 2);
    MeshRenderer& a = MakeBox(tw.world(), "A", shared);
    MeshRenderer& b = MakeBox(tw.world(), "B", shared);
    shared->SetMainTexture(texture);
    shared->SetTextureScale({0.5f, 1.0f});
    for (MeshRenderer* r : {&a, &b}) {
        EXPECT_EQ(r->SharedMaterial()->MainTexture(), texture);
        EXPECT_EQ(r->SharedMaterial()->TextureScale(), glm::vec2(0.5f, 1.0f));
    }
}

TEST(MaterialTest, InstantiatedRendererCopiesOnItsOwnGetMaterial) {
    test::TestWorld tw;
    auto shared = Material::Make(RED);
    MeshRenderer& original = MakeBox(tw.world(), "Original", shared);
    // The original already holds its own green copy when it is cloned. The clone starts out green
    // too, but its own GetMaterial call has to copy again, or painting it blue would recolour the
    // original.
    original.GetMaterial().SetColor(GREEN);

    GameObject& copy = Instantiate(original.gameObject());
    auto* cloned = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->SharedMaterial()->Color(), GREEN);
    cloned->GetMaterial().SetColor(BLUE);
    EXPECT_EQ(original.SharedMaterial()->Color(), GREEN);
    EXPECT_EQ(shared->Color(), RED);
}

TEST(MaterialTest, NamedColours) {
    Material m;
    // The name _Color addresses the same value as Color(), while other names are kept apart from
    // it. Setting a name twice replaces the earlier value.
    m.SetColor("_Color", GREEN);
    EXPECT_EQ(m.Color(), GREEN);
    EXPECT_FALSE(m.HasColor("_EmissionColor"));
    m.SetColor("_EmissionColor", BLUE);
    m.SetColor("_EmissionColor", RED);
    EXPECT_EQ(m.GetColor("_EmissionColor"), RED);
    EXPECT_EQ(m.Color(), GREEN);
}

TEST(MaterialTest, RendererWithoutMaterialGetsAFreshOne) {
    test::TestWorld tw;
    MeshRenderer& r = MakeBox(tw.world(), "Bare", nullptr);
    // GetMaterial returns a reference, so with no material to copy it has to create one and keep
    // it on the renderer.
    r.GetMaterial().SetColor(RED);
    ASSERT_TRUE(r.SharedMaterial());
    EXPECT_EQ(r.SharedMaterial()->Color(), RED);
}

TEST(TextureTest, PixelsAreBottomUpAndOutOfRangeIsHarmless) {
    Texture2D t(3, 2, glm::u8vec4(0, 0, 0, 255));
    t.SetPixel(2, 1, {10, 20, 30, 40});
    EXPECT_EQ(t.GetPixel(2, 1), glm::u8vec4(10, 20, 30, 40));
    // Row 1 is the top row and sits last in memory.
    EXPECT_EQ(t.Pixels()[(1 * 3 + 2) * 4], 10);
    // Writes outside the 3 x 2 area are dropped and reads there give all zeros, so callers need no
    // bounds checks of their own.
    t.SetPixel(3, 0, {255, 255, 255, 255});
    t.SetPixel(-1, 0, {255, 255, 255, 255});
    EXPECT_EQ(t.GetPixel(3, 0), glm::u8vec4(0));
    EXPECT_EQ(t.GetPixel(0, 0), glm::u8vec4(0, 0, 0, 255));

    // Channels are clamped to 0..1, then scaled and rounded: 0.5 * 255 = 127.5 becomes 128, -1
    // becomes 0 and 2 becomes 255.
    t.SetPixelF(0, 0, {1.0f, 0.5f, -1.0f, 2.0f});
    EXPECT_EQ(t.GetPixel(0, 0), glm::u8vec4(255, 128, 0, 255));

    // Apply and SetFilter each raise the revision by one. A plain SetPixel is not counted here,
    // because before is read after the writes.
    const auto before = t.Revision();
    t.Apply();
    t.SetFilter(FilterMode::Nearest);
    EXPECT_EQ(t.Revision(), before + 2);

    Texture2D copy(t);
    EXPECT_EQ(copy.Pixels(), t.Pixels());
    EXPECT_EQ(copy.Filter(), FilterMode::Nearest);
}

TEST(TextureTest, DeferredPixelsArePaintedOnFirstUseAndAgainAfterARelease) {
    int paints = 0;
    // The constructor only stores the painter. The first read of the pixels runs it over a fill of
    // white with zero alpha, and later reads reuse the result.
    Texture2D t(4, 2, TextureFormat::Rgba8, [&paints](Texture2D& self) {
        ++paints;
        self.SetPixel(1, 1, {9, 8, 7, 255});
    });
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(t.GetPixel(1, 1), glm::u8vec4(9, 8, 7, 255));
    EXPECT_EQ(t.GetPixel(0, 0), glm::u8vec4(255, 255, 255, 0)) << "the fill under the paint";
    EXPECT_EQ(paints, 1);
    // Releasing drops pixels that the painter can make again, so the next access runs it a second
    // time and paints goes from 1 to 2.
    t.ReleasePixels();
    EXPECT_FALSE(t.Painted());
    EXPECT_EQ(t.Pixels().size(), 4u * 2u * 4u);
    EXPECT_EQ(t.GetPixel(1, 1), glm::u8vec4(9, 8, 7, 255));
    EXPECT_EQ(paints, 2);

    // Written to from outside its painter: what was written is kept.
    t.SetPixel(0, 0, {1, 2, 3, 4});
    // An outside write cannot be repeated by the painter, so this release keeps the pixels: the
    // texture stays painted and the count stays at 2.
    t.ReleasePixels();
    EXPECT_TRUE(t.Painted());
    EXPECT_EQ(t.GetPixel(0, 0), glm::u8vec4(1, 2, 3, 4));
    EXPECT_EQ(paints, 2);

    // Alpha8 stores one byte per pixel and keeps only the alpha of what is written. Untouched
    // pixels stay 0, which gives the bytes 0, 0, 200.
    Texture2D alpha(3, 1, TextureFormat::Alpha8, [](Texture2D& self) {
        self.SetPixel(2, 0, {10, 20, 30, 200});
    });
    EXPECT_EQ(alpha.BytesPerPixel(), 1);
    EXPECT_EQ(alpha.Pixels(), (std::vector<std::uint8_t>{0, 0, 200}));
    EXPECT_EQ(alpha.GetPixel(2, 0), glm::u8vec4(255, 255, 255, 200)) << "white with that alpha";
}

TEST(TextureTest, PaintingAheadOnAWorkerPaintsEachOnceWhileTheFrameThreadReads) {
    // Painters run on the worker and on this thread, so the counter has to be atomic.
    std::atomic<int> paints{0};
    std::vector<TexturePtr> textures;
    for (int i = 0; i < 64; ++i) {
        // The painter captures i by value because it runs after the loop has moved on. The index
        // becomes the red channel, so a mixed-up texture would show.
        textures.push_back(
            std::make_shared<Texture2D>(64, 64, TextureFormat::Rgba8, [&paints, i](Texture2D& t) {
                ++paints;
                for (int y = 0; y < t.Height(); ++y) {
                    for (int x = 0; x < t.Width(); ++x) {
                        t.SetPixel(x, y, {static_cast<std::uint8_t>(i), 1, 2, 255});
                    }
                }
            }));
    }
    // One painted and released before: the worker leaves it for whoever needs it next.
    textures[5]->Pixels();
    textures[5]->ReleasePixels();
    {
        // The worker lives as long as this scope. Both threads may want the same texture at once,
        // and each read must still see a finished picture painted a single time. The loop visits
        // only multiples of three, so it never touches texture 5, which is therefore still
        // unpainted after the scope.
        const PaintAhead ahead(textures);
        for (int i = 63; i >= 0; i -= 3) {  // from the other end, to meet the worker
            EXPECT_EQ(textures[i]->GetPixel(63, 63), glm::u8vec4(i, 1, 2, 255)) << i;
        }
    }
    EXPECT_FALSE(textures[5]->Painted());
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(textures[i]->GetPixel(7, 9), glm::u8vec4(i, 1, 2, 255)) << i;
    }
    // Texture 5 is painted once before its release and once by the loop above; the other 63 are
    // painted once each, giving 65.
    EXPECT_EQ(paints.load(), 64 + 1) << "each once, and the released one again when read";
}

TEST(TextureTest, SpriteUvCoversItsRect) {
    auto t = Texture2D::Make(200, 100);
    auto whole = Sprite::Whole(t);
    EXPECT_EQ(whole->Uv(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(whole->Size(), glm::vec2(2.0f, 1.0f));
    // UVs are the rect divided by the texture size: 50/200 and 25/100 give 0.25, 150/200 and
    // 75/100 give 0.75. The size is the rect over 50 pixels per unit: 100/50 by 50/50.
    auto part = Sprite::Create(t, {50, 25, 100, 50}, {0, 0}, 50.0f);
    EXPECT_EQ(part->Uv(), glm::vec4(0.25f, 0.25f, 0.75f, 0.75f));
    EXPECT_EQ(part->Size(), glm::vec2(2.0f, 1.0f));
}

TEST(UiDrawListTest, QuadsOfOneTextureShareACommandInOrder) {
    Texture2D a(1, 1);
    Texture2D b(1, 1);
    UiDrawList list;
    list.AddQuad(&a, {0, 0}, {10, 10}, {0, 0, 1, 1}, glm::vec4(1));
    list.AddQuad(&a, {10, 0}, {20, 10}, {0, 0, 1, 1}, glm::vec4(1));
    list.AddQuad(&b, {0, 0}, {5, 5}, {0, 0, 1, 1}, glm::vec4(1));
    // The list goes back to texture a here, but b was drawn in between. Joining this fan to the
    // first command would change which shape lies on top, so it opens a third one.
    list.AddFan(&a, {{{0, 0}, {0, 0}, glm::vec4(1)},
                     {{1, 0}, {1, 0}, glm::vec4(1)},
                     {{1, 1}, {1, 1}, glm::vec4(1)},
                     {{0, 1}, {0, 1}, glm::vec4(1)},
                     {{-1, 1}, {0, 1}, glm::vec4(1)}});
    list.AddFan(&a, {{{0, 0}, {0, 0}, glm::vec4(1)}});  // too few corners: nothing

    // Two quads take 2 * 6 = 12 indices and the quad of b takes 6, so the fan starts at 18. The
    // vertices add up to 4 + 4 + 4 + 5 = 17.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture, &a);
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    EXPECT_EQ(list.commands[1].texture, &b);
    EXPECT_EQ(list.commands[1].firstIndex, 12u);
    EXPECT_EQ(list.commands[2].texture, &a);
    EXPECT_EQ(list.commands[2].firstIndex, 18u);
    EXPECT_EQ(list.commands[2].indexCount, 9u);  // five corners, three triangles
    EXPECT_EQ(list.vertices.size(), 17u);
    // The second quad's top-right corner carries the top-right UV.
    EXPECT_EQ(list.vertices[6].position, glm::vec2(20, 10));
    EXPECT_EQ(list.vertices[6].uv, glm::vec2(1, 1));
    for (std::uint32_t i : list.indices) {
        EXPECT_LT(i, list.vertices.size());
    }
    list.Clear();
    EXPECT_TRUE(list.commands.empty());
    EXPECT_TRUE(list.vertices.empty());
}

TEST(RenderSystemTest, HeadlessWorldStepsWithoutDrawing) {
    test::TestWorld tw;
    auto& system = tw.world().GetOrAddSystem<RenderSystem>();
    int asked = 0;
    UiDrawList list;
    // The source counts its calls, which shows whether anything asked for the UI while the world
    // was stepping.
    system.SetUiSource([&]() -> const UiDrawList* {
        ++asked;
        return &list;
    });
    MakeBox(tw.world(), "Box", Material::Make());
    tw.Step(3);
    EXPECT_FALSE(system.HasWindow());
    EXPECT_EQ(system.FramesDrawn(), 0u);
    EXPECT_EQ(system.CurrentUi(), &list);
    EXPECT_EQ(CaptureScreen(), nullptr);
    EXPECT_EQ(asked, 1);  // only the call just above; nothing draws headless
}

}  // namespace
}  // namespace hr
