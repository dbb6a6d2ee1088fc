/*
 * Draws labels and images in a real GL window and checks the captured pixels. Each test builds its
 * objects in the fixture's world, takes a shot with Frame(), and reduces it to a bounding box and
 * a count of matching pixels. Expected positions are canvas units times 0.75, with y growing
 * upwards, and the tolerances allow for rounding and blending at the edges.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace hr::test {
namespace {

using Rgba = glm::u8vec4;

// Alpha is left out of the comparison, so only the visible colour decides.
bool Near(Rgba a, Rgba b, int tolerance = 8) {
    const glm::ivec4 d = glm::abs(glm::ivec4(a) - glm::ivec4(b));
    return d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
}
bool IsBlack(Rgba c) {
    return c.r < 8 && c.g < 8 && c.b < 8;
}

// Pixel bounds of what is not background.
struct PixelBox {
    // The limits start inside out, so the first hit sets both corners. While count is 0 the
    // corners mean nothing, which is why tests check the count before them.
    glm::ivec2 lo{1 << 20};
    glm::ivec2 hi{-1};
    int count = 0;
};

class UiWindowTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body but TearDown still runs, so it has to cope with a
    // window that was never opened.
    void SetUp() override {
        ASSERT_NE(Font::Default(), nullptr);
        WindowOptions options;  // 540 x 960: 0.75 pixels per canvas unit
        options.vsync = false;
        options.useWindowInput = false;
        std::string error;
        window = Window::Open(options, error);
        ASSERT_TRUE(window) << "a window with GL 3.3 core is needed (run under xvfb-run): "
                            << error;
        window->Attach(w.world());
        GameObject& cam = w.world().CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
        cam.AddComponent<Camera>().SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        Label::SetDefaultSpriteSheet(PlaceholderSheet());
    }
    // The default sprite sheet is shared by all labels and would otherwise carry over into later
    // tests in the same process.
    void TearDown() override {
        window.reset();
        Label::SetDefaultSpriteSheet({});
    }

    TexturePtr Frame() {
        // The order matters: the step draws the frame, the shot is taken, and only then is it
        // presented. After a buffer swap the contents of the back buffer are undefined.
        window->PumpEvents();
        w.Step();
        TexturePtr shot = CaptureScreen();
        window->Present();
        return shot;
    }

    // Non-black pixels, all of them or those matching `color`; text edges are blended, so
    // white text counts from half coverage.
    static PixelBox Find(const Texture2D& shot, const Rgba* color = nullptr) {
        PixelBox b;
        for (int y = 0; y < shot.Height(); ++y) {
            for (int x = 0; x < shot.Width(); ++x) {
                const Rgba c = shot.GetPixel(x, y);
                const bool white = color != nullptr && *color == Rgba(255);
                // White is matched by a threshold of its own, because Near() would drop the
                // half-covered edge pixels of glyphs. The coin's blue is 0 and the ruby's green is
                // 0, so neither icon passes as white.
                const bool hit = white   ? c.r > 127 && c.g > 127 && c.b > 127
                                 : color ? Near(c, *color)
                                         : !IsBlack(c);
                if (hit) {
                    b.lo = glm::min(b.lo, glm::ivec2(x, y));
                    b.hi = glm::max(b.hi, glm::ivec2(x, y));
                    ++b.count;
                }
            }
        }
        return b;
    }

    UiWorld w;
    std::unique_ptr<Window> window;  // goes before the world it draws
};

TEST_F(UiWindowTest, ALabelDrawsItsIconAndGlyphsInsideItsRect) {
    // Canvas rect x 160..560, y 590..690: pixels 120..420 and 442..518.
    GameObject& go = w.Make("Price", {0.0f, 0.0f}, {400.0f, 100.0f});
    Label& label = go.AddComponent<Label>();
    label.SetText("<sprite=0>88");
    label.SetFontSize(80.0f);
    label.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    TexturePtr shot = Frame();
    ASSERT_TRUE(shot);

    const PixelBox all = Find(*shot);
    ASSERT_GT(all.count, 0);
    // The limits are the label's pixel rectangle widened by about one pixel on each side.
    EXPECT_GE(all.lo.x, 119);
    EXPECT_LE(all.hi.x, 421);
    EXPECT_GE(all.lo.y, 441);
    EXPECT_LE(all.hi.y, 519);

    // The coin: 80 x 80 units from the left edge, centred on the line: pixels 120..180.
    const Rgba coin = COIN_COLOR;
    const PixelBox icon = Find(*shot, &coin);
    EXPECT_NEAR(icon.lo.x, 120, 1);
    EXPECT_NEAR(icon.hi.x, 179, 1);
    EXPECT_NEAR(icon.hi.y - icon.lo.y, 59, 1);
    // 80 units are 60 pixels, so the full icon has 3600. The tolerance of 130 allows about two
    // rows or columns of 60 to be lost or gained at the edges.
    EXPECT_NEAR(icon.count, 60 * 60, 130);

    // The digits: white, right of the icon, standing on the baseline of the centred line.
    const Font& font = *Font::Default();
    // Glyph metrics are in baked pixels: dividing by the bake size and multiplying by 80 gives
    // canvas units, and 0.75 turns those into screen pixels.
    const float toPixels = 80.0f / font.BakeSize() * 0.75f;
    const Glyph& eight = font.GetGlyph('8');
    const Rgba white(255, 255, 255, 255);
    const PixelBox digits = Find(*shot, &white);
    ASSERT_GT(digits.count, 400);
    EXPECT_GT(digits.lo.x, icon.hi.x);
    EXPECT_LT(digits.hi.x, 420);
    // The line is 80 units high around the canvas centre at 640, so its top is at 680 units, or
    // pixel 510. The baseline lies one ascent below that, and glyph offsets are measured up from
    // it.
    const float baseline = (640.0f + 40.0f) * 0.75f - font.Ascent() * toPixels;
    EXPECT_NEAR(static_cast<float>(digits.lo.y), baseline + eight.offsetMin.y * toPixels, 2.5f);
    EXPECT_NEAR(static_cast<float>(digits.hi.y - digits.lo.y),
                (eight.offsetMax.y - eight.offsetMin.y) * toPixels, 3.0f);
}

TEST_F(UiWindowTest, ARadialFillAtAQuarterCoversTheTopRightQuarter) {
    // 400 x 400 units centred: pixels 120..420 and 330..630.
    GameObject& go = w.Make("Timer", {0.0f, 0.0f}, {400.0f, 400.0f});
    Image& image = go.AddComponent<Image>();
    image.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillAmount(0.25f);
    TexturePtr shot = Frame();
    ASSERT_TRUE(shot);
    const Rgba red(255, 0, 0, 255);
    const PixelBox filled = Find(*shot, &red);
    // A quarter of 300 x 300 is 22500 pixels. The tolerance of 300 equals the two straight
    // 150-pixel edges that meet at the centre.
    EXPECT_NEAR(filled.count, 300 * 300 / 4, 300);
    // The quarter spans pixels 270..420 and 480..630. A fill that started elsewhere or ran the
    // other way would have the same area but break these limits.
    EXPECT_GE(filled.lo.x, 269);
    EXPECT_GE(filled.lo.y, 479);
    EXPECT_LE(filled.hi.x, 420);
    EXPECT_LE(filled.hi.y, 630);
    EXPECT_EQ(Find(*shot).count, filled.count);  // nothing else drawn

    image.SetFillAmount(1.0f);
    EXPECT_NEAR(Find(*Frame(), &red).count, 300 * 300, 2);
}

}  // namespace
}  // namespace hr::test
