/*
 * Opens real windows, draws small scenes and compares captured pixels with colours worked out by
 * hand, so it needs a display with OpenGL 3.3 core. The fixture attaches a window to a test world;
 * a test builds its scene, calls Frame to step, capture and present, and reads the picture through
 * At or GetPixel, whose rows count from the bottom. Tests outside the fixture open windows with
 * their own options to check input, screenshot runs, frame pacing, remembered placement and the
 * refusal of an older driver.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

#include "engine/input/sdl_input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/window.h"
#include "engine/render/window_placement.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using Rgba = glm::u8vec4;
const Rgba RED{255, 0, 0, 255};
const Rgba BLUE{0, 0, 255, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba BLACK{0, 0, 0, 255};

bool Near(Rgba a, Rgba b, int tolerance = 3) {
    // Widened to int first: in unsigned bytes 0 - 3 would wrap instead of giving -3. Alpha is
    // ignored, and the tolerance absorbs rounding, such as 127 or 128 for half of 255.
    const glm::ivec4 d = glm::abs(glm::ivec4(a) - glm::ivec4(b));
    return d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
}

std::string Show(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Left half one colour, right half the other.
TexturePtr TwoColour(Rgba left, Rgba right, int width = 64, int height = 8) {
    // Apply is not needed here: pixels set before the texture is first drawn show up in that draw.
    // Changes after it do need Apply.
    auto t = Texture2D::Make(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            t->SetPixel(x, y, x < width / 2 ? left : right);
        }
    }
    t->SetFilter(FilterMode::Nearest);
    return t;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        // Swaps need not wait for the display, and with window input off the window does not feed
        // its own input to the world.
        options.vsync = false;
        options.useWindowInput = false;
        std::string error;
        window = Window::Open(options, error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // window unchecked.
        ASSERT_TRUE(window) << "a window with GL 3.3 core is needed (run under xvfb-run): "
                            << error;
        window->Attach(world());
    }

    World& world() { return tw.world(); }

    // An orthographic camera 10 units tall looking along +Z: 96 pixels a unit at 540 x 960.
    Camera& OrthoCamera() {
        GameObject& go = world().CreateObject("Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0, 0, -10});
        auto& cam = go.AddComponent<Camera>();
        cam.SetOrthographic(true);
        // Half the visible height: 960 / (2 * 5) = 96 pixels a unit. Across, 540 / 96 leaves about
        // 2.8 units on either side of the centre, so test objects have to stay within that.
        cam.SetOrthographicSize(5.0f);
        cam.SetClearColor({0, 0, 0, 1});
        return cam;
    }

    // The mesh is the unit box, so scale is the size in world units, and the side facing
    // OrthoCamera lies at position.z - scale.z / 2.
    MeshRenderer& Box(glm::vec3 position, glm::vec3 scale, MaterialPtr material) {
        GameObject& go = world().CreateObject("Box");
        go.transform().SetPosition(position);
        go.transform().SetLocalScale(scale);
        go.AddComponent<MeshFilter>(Mesh::Box());
        return go.AddComponent<MeshRenderer>(std::move(material));
    }

    TexturePtr Frame() {
        // The order matters: events come first so that a resize counts for this frame, and the
        // capture precedes Present because OpenGL leaves the back buffer undefined after a swap.
        window->PumpEvents();
        world().Step(test::STEP);
        TexturePtr shot = CaptureScreen();
        window->Present();
        return shot;
    }

    // Projects with the main camera as it is now, so the camera must not move between capture and
    // lookup. With OrthoCamera at 540 x 960, {-1.5, 0, -0.5} becomes x = 270 - 144 = 126, y = 480.
    // The parameter hides the world() method.
    Rgba At(const Texture2D& shot, glm::vec3 world) {
        const glm::vec3 p = Camera::Main()->WorldToScreenPoint(world);
        return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Members are destroyed in reverse order, so this has to stay declared before window.
    test::TestWorld tw;
    std::unique_ptr<Window> window;  // goes before the world it draws
};

TEST_F(WindowTest, FaceShowsOnlyTheHalfPickedByScaleAndOffset) {
    OrthoCamera();
    auto material = Material::Make(glm::vec4(1), TwoColour(RED, BLUE));
    Box({0, 0, 0}, {4, 4, 1}, material);

    // Whole texture first: red on the left of the face, blue on the right.
    TexturePtr shot = Frame();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Height(), 960);
    EXPECT_TRUE(Near(At(*shot, {-1.5f, 0, -0.5f}), RED)) << Show(At(*shot, {-1.5f, 0, -0.5f}));
    EXPECT_TRUE(Near(At(*shot, {1.5f, 0, -0.5f}), BLUE));

    // The face's u becomes u * 0.5 + 0.5 and runs from 0.5 to 1, the blue half of the texture; v
    // is unchanged.
    material->SetTextureScale({0.5f, 1.0f});
    material->SetTextureOffset({0.5f, 0.0f});
    shot = Frame();
    // The face spans x 78..462, y 288..672; look inside it with a small margin.
    int blue = 0;
    int other = 0;
    // Takes 188 x 188 = 35344 samples. The margin keeps edge rounding out of the count, so not one
    // may differ from blue.
    for (int y = 292; y < 668; y += 2) {
        for (int x = 82; x < 458; x += 2) {
            (Near(shot->GetPixel(x, y), BLUE) ? blue : other)++;
        }
    }
    EXPECT_GT(blue, 30000);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(Near(shot->GetPixel(40, 480), BLACK));
    EXPECT_TRUE(Near(shot->GetPixel(270, 700), BLACK));
}

TEST_F(WindowTest, TextureOffsetWrapsAround) {
    OrthoCamera();
    auto material = Material::Make(glm::vec4(1), TwoColour(RED, BLUE));
    // Shifted by three quarters: u runs 0.75..1.75, so blue, then red, then blue again.
    material->SetTextureOffset({0.75f, 0.0f});
    Box({0, 0, 0}, {4, 4, 1}, material);
    TexturePtr shot = Frame();
    // Across the 4 unit face, x = -1.8 has u = 0.05, shifted to 0.80: blue. x = 0 gives 1.25,
    // which wraps to 0.25: red. x = 1.8 gives 1.70, wrapped to 0.70: blue. Clamping would turn the
    // middle blue.
    EXPECT_TRUE(Near(At(*shot, {-1.8f, 0, -0.5f}), BLUE));
    EXPECT_TRUE(Near(At(*shot, {0.0f, 0, -0.5f}), RED));
    EXPECT_TRUE(Near(At(*shot, {1.8f, 0, -0.5f}), BLUE));
}

TEST_F(WindowTest, SharedMaterialChangesShowOnEveryBox) {
    OrthoCamera();
    auto material = Material::Make(glm::vec4(1), TwoColour(RED, RED));
    Box({-1.5f, 0, 0}, {1, 1, 1}, material);
    Box({1.5f, 0, 0}, {1, 1, 1}, material);
    const glm::vec3 left{-1.5f, 0, -0.5f};
    const glm::vec3 right{1.5f, 0, -0.5f};

    TexturePtr shot = Frame();
    EXPECT_TRUE(Near(At(*shot, left), RED));
    EXPECT_TRUE(Near(At(*shot, right), RED));

    auto green = TwoColour(GREEN, GREEN);
    material->SetMainTexture(green);
    shot = Frame();
    EXPECT_TRUE(Near(At(*shot, left), GREEN)) << Show(At(*shot, left));
    EXPECT_TRUE(Near(At(*shot, right), GREEN));

    // Changed pixels reach the screen after Apply.
    for (int y = 0; y < green->Height(); ++y) {
        for (int x = 0; x < green->Width(); ++x) {
            green->SetPixel(x, y, {255, 255, 0, 255});
        }
    }
    shot = Frame();
    // Still green: SetPixel alone does not change what is drawn, even in a new frame.
    EXPECT_TRUE(Near(At(*shot, left), GREEN));
    green->Apply();
    shot = Frame();
    EXPECT_TRUE(Near(At(*shot, left), Rgba(255, 255, 0, 255)));
    EXPECT_TRUE(Near(At(*shot, right), Rgba(255, 255, 0, 255)));

    // A tint through the main colour multiplies the texture.
    material->SetColor({0.5f, 1.0f, 1.0f, 1.0f});
    shot = Frame();
    // Yellow times the tint: red is 255 * 0.5 = 127.5, green stays 255, and blue stays 0 because
    // the texture has none.
    EXPECT_TRUE(Near(At(*shot, right), Rgba(128, 255, 0, 255))) << Show(At(*shot, right));
}

TEST_F(WindowTest, MirroredSpriteShowsItsPixelsMirrored) {
    OrthoCamera();
    GameObject& go = world().CreateObject("Sign");
    // 64 pixels at 16 per unit make a 4 x 4 sprite centred on the object, so the colours meet at x
    // = 0 and the top is at y = 2.
    auto& sprite = go.AddComponent<SpriteRenderer>(Sprite::Whole(TwoColour(RED, BLUE, 64, 64), 16));
    const glm::vec3 left{-1.0f, 0, 0};
    const glm::vec3 right{1.0f, 0, 0};

    TexturePtr shot = Frame();
    EXPECT_TRUE(Near(At(*shot, left), RED)) << Show(At(*shot, left));
    EXPECT_TRUE(Near(At(*shot, right), BLUE));
    EXPECT_TRUE(Near(At(*shot, {0, 2.2f, 0}), BLACK));  // the sprite is 4 units tall

    sprite.SetFlipX(true);
    shot = Frame();
    EXPECT_TRUE(Near(At(*shot, left), BLUE));
    EXPECT_TRUE(Near(At(*shot, right), RED));

    // Colour tints, and a hidden sprite leaves the clear colour.
    sprite.SetColor({1, 1, 1, 0.5f});
    shot = Frame();
    // The flip still holds, so the left is blue; at alpha 0.5 over black it comes out as half
    // blue.
    EXPECT_TRUE(Near(At(*shot, left), Rgba(0, 0, 128, 255)));
    sprite.SetVisible(false);
    shot = Frame();
    EXPECT_TRUE(Near(At(*shot, left), BLACK));
}

TEST_F(WindowTest, BlendedSurfacesDrawBackToFrontOverOpaque) {
    OrthoCamera();
    auto quad = [&](glm::vec3 position, glm::vec4 colour) {
        GameObject& go = world().CreateObject("Glass");
        go.transform().SetPosition(position);
        go.transform().SetLocalScale({3, 3, 1});
        go.AddComponent<MeshFilter>(Mesh::Quad());
        auto material = Material::Make(colour);
        material->SetTransparent(true);
        material->SetUnlit(true);
        go.AddComponent<MeshRenderer>(material);
    };
    // Made near first so creation order alone would blend them the wrong way round.
    quad({0, 0, 0}, {1, 0, 0, 0.5f});
    // The camera looks along +Z from z = -10, so this green pane is behind the red one and must be
    // blended first.
    quad({0, 0, 1}, {0, 1, 0, 0.5f});
    Box({0, 0, 3}, {4, 4, 1}, Material::Make({0, 0, 1, 1}));
    TexturePtr shot = Frame();
    // The wrong order, green over red, would give about (64, 128, 64). The tolerance below is 4
    // because two blends round one after the other.
    const Rgba c = shot->GetPixel(270, 480);
    // red/2 + (green/2 + blue/2)/2
    EXPECT_TRUE(Near(c, Rgba(128, 64, 64, 255), 4)) << Show(c);
}

TEST_F(WindowTest, LightShadesTheFacesOfABoxApart) {
    GameObject& camObject = world().CreateObject("Camera");
    camObject.transform().SetPosition({0, 3, -6});
    camObject.transform().SetEulerAngles({25, 0, 0});
    camObject.AddComponent<Camera>().SetClearColor({0, 0, 0, 1});
    GameObject& sun = world().CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    // With a light in the world the default material is shaded; the other scenes have no light and
    // show plain colours.
    sun.AddComponent<DirectionalLight>();
    MeshRenderer& box = Box({0, 0, 0}, {2, 2, 2}, Material::Make({0.9f, 0.9f, 0.9f, 1}));
    // Turned so that the front and the +X side both face the camera, which looks down on the top.
    box.transform().SetEulerAngles({0, 45, 0});

    TexturePtr shot = Frame();
    const Transform& t = box.transform();
    // The points are face centres in the box's local space, where the sides lie at 0.5 whatever
    // the scale; TransformPoint applies scale, turn and position.
    const Rgba front = At(*shot, t.TransformPoint({0, 0, -0.5f}));
    const Rgba side = At(*shot, t.TransformPoint({0.5f, 0, 0}));
    const Rgba top = At(*shot, t.TransformPoint({0, 0.5f, 0}));
    for (Rgba c : {front, side, top}) {
        EXPECT_GT(c.r, 40) << Show(c);  // ambient keeps the darkest side visible
    }
    EXPECT_GT(std::abs(front.r - side.r), 10) << Show(front) << Show(side);
    EXPECT_GT(std::abs(front.r - top.r), 10) << Show(front) << Show(top);
    EXPECT_GT(std::abs(side.r - top.r), 10) << Show(side) << Show(top);

    // Unlit draws the plain colour.
    box.GetMaterial().SetUnlit(true);
    shot = Frame();
    EXPECT_TRUE(Near(At(*shot, t.TransformPoint({0, 0, -0.5f})), Rgba(230, 230, 230, 255)));
}

TEST_F(WindowTest, UiDrawsOverTheSceneAndCapturesAreBottomFirst) {
    Camera& cam = OrthoCamera();
    cam.SetClearColor({0, 0, 1, 1});
    UiDrawList ui;
    // A 720 x 1280 canvas scaled by 0.75 fills the 540 x 960 window.
    ui.canvasSize = {720, 1280};
    ui.canvasToScreen = {0.75f, 0.0f, 0.0f};
    // Covers the lower half: canvas y 640 is pixel 480, so the check at y = 470 lies just inside.
    // Without a texture the quad shows its plain colour.
    ui.AddQuad(nullptr, {0, 0}, {720, 640}, {0, 0, 1, 1}, {1, 0, 0, 1});
    ui.AddQuad(nullptr, {0, 640}, {360, 1280}, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
    // The source returns a pointer to the local list, so ui has to stay alive while frames are
    // drawn.
    world().GetOrAddSystem<RenderSystem>().SetUiSource([&] { return &ui; });

    TexturePtr shot = Frame();
    EXPECT_TRUE(Near(shot->GetPixel(10, 10), RED));
    EXPECT_TRUE(Near(shot->GetPixel(530, 470), RED));
    EXPECT_TRUE(Near(shot->GetPixel(10, 950), Rgba(128, 128, 255, 255)))
        << Show(shot->GetPixel(10, 950));
    EXPECT_TRUE(Near(shot->GetPixel(530, 950), BLUE));
    EXPECT_TRUE(Near(shot->GetPixel(280, 950), BLUE));  // canvas x 360 is pixel 270
    // Blending at alpha 0.5 must not leave a see-through pixel in the picture.
    EXPECT_EQ(shot->GetPixel(10, 950).a, 255);

    const test::TempDir dir("highrise-shot");
    const std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(SavePng(path, *shot));
    int w = 0;
    int h = 0;
    int n = 0;
    // Four channels are requested, so a pixel takes 4 bytes whatever the file holds; n receives
    // the file's own count.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The PNG's first row is the top of the screen.
    EXPECT_TRUE(Near(Rgba(png[0], png[1], png[2], 255), Rgba(128, 128, 255, 255)));
    // First pixel of the last row, (960 - 1) * 540 * 4 bytes in: the bottom left of the screen.
    // Captures start at the bottom, so SavePng has to turn the rows over.
    const std::size_t last = static_cast<std::size_t>(h - 1) * w * 4;
    EXPECT_TRUE(Near(Rgba(png[last], png[last + 1], png[last + 2], 255), RED));
    stbi_image_free(png);
    // A missing folder is not created; the save reports false.
    EXPECT_FALSE(SavePng((dir / "missing" / "frame.png").string(), *shot));
}

TEST_F(WindowTest, ScreenSizeFollowsTheWindow) {
    OrthoCamera();
    EXPECT_EQ(world().ScreenWidth(), window->DrawableSize().x);
    EXPECT_EQ(world().ScreenHeight(), window->DrawableSize().y);
    window->SetSize(300, 500);
    // The new size arrives as a window event, perhaps not in the first pump. The loop gives up
    // after 20 rounds, so a lost event fails the checks below instead of hanging.
    for (int i = 0; i < 20 && world().ScreenWidth() != 300; ++i) {
        window->PumpEvents();
    }
    EXPECT_EQ(world().ScreenWidth(), 300);
    EXPECT_EQ(world().ScreenHeight(), 500);
    TexturePtr shot = Frame();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 300);
    EXPECT_EQ(shot->Height(), 500);
}

// The window's own input goes when another is installed; the window then leaves it alone.
TEST(WindowInputTest, AnotherInstalledInputReplacesTheWindowsOwn) {
    test::TestWorld tw;
    std::string error;
    // Declared after tw, so the window is destroyed before the world it is attached to.
    std::unique_ptr<Window> window = Window::Open(WindowOptions{}, error);
    ASSERT_TRUE(window) << error;
    window->Attach(tw.world());
    ASSERT_NE(window->WindowInput(), nullptr);
    EXPECT_EQ(Input::Backend(tw.world()), static_cast<InputBackend*>(window->WindowInput()));

    // The world takes ownership of the new backend. WindowInput must then be null, so that the
    // window does not go on using the input that was replaced.
    Input::Install(tw.world(), std::make_unique<ScriptedInput>());
    EXPECT_EQ(window->WindowInput(), nullptr);
    window->SetSize(300, 500);
    for (int i = 0; i < 20 && tw.world().ScreenWidth() != 300; ++i) {
        window->PumpEvents();
    }
    EXPECT_EQ(tw.world().ScreenWidth(), 300) << "the window still keeps the screen size";
}

TEST(RunWindowedTest, ScreenshotRunSavesTheLastFrame) {
    test::TestWorld tw;
    GameObject& camObject = tw.world().CreateObject("Camera");
    camObject.transform().SetPosition({0, 0, -10});
    camObject.AddComponent<Camera>().SetClearColor({0, 0, 0, 1});
    GameObject& box = tw.world().CreateObject("Box");
    box.AddComponent<MeshFilter>(Mesh::Box());
    box.AddComponent<MeshRenderer>(Material::Make({0, 1, 0, 1}));

    const test::TempDir dir("highrise-run");
    WindowOptions options;
    options.screenshotPath = (dir / "shot.png").string();
    options.frames = 3;
    int frames = 0;
    // Runs before each frame and captures frames by reference, so the count shows that three
    // frames ran.
    options.beforeFrame = [&](World& w) {
        ++frames;
        // Moves the box only before the last frame: the picture must show that frame.
        if (frames == 3) {
            w.Find("Box")->transform().SetPosition({2, 0, 0});
        }
    };
    EXPECT_EQ(RunWindowed(tw.world(), options), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(tw.world().Clock().frameCount, 3u);
    EXPECT_NEAR(tw.world().Clock().time, 3.0 / 60.0,
                1e-6);  // fixed steps, whatever the wall clock did

    int w = 0;
    int h = 0;
    int n = 0;
    unsigned char* png = stbi_load(options.screenshotPath.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Here y counts from the top, as PNG rows do, unlike GetPixel on a capture.
    auto pixel = [&](int x, int yFromTop) {
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * w + x) * 4;
        return Rgba(png[i], png[i + 1], png[i + 2], 255);
    };
    // The box now spans x 1.5 to 2.5, so the centre is empty; a picture of an earlier frame would
    // show green here.
    EXPECT_TRUE(Near(pixel(270, 480), BLACK)) << Show(pixel(270, 480));
    // Two units right of centre at ten units' distance with a 60 degree field of view.
    const int x = 270 + static_cast<int>(2.0f / (9.5f * std::tan(glm::radians(30.0f))) * 480.0f);
    EXPECT_TRUE(Near(pixel(x, 480), GREEN)) << Show(pixel(x, 480));
    stbi_image_free(png);
}

TEST(FramePacingTest, VsyncOrTheCapHoldsSixtyFramesASecond) {
    WindowOptions options;
    options.vsync = true;
    std::string error;
    auto window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    // Xvfb takes the swap interval and returns at once: the cap has to notice and step in.
    for (int i = 0; i < 40; ++i) {
        window->Present();
    }
    // Timing starts after the 40 frames above, so those that ran before the cap stepped in do not
    // count.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 12; ++i) {
        window->Present();
    }
    // Twelve frames at 60 a second take 0.2 s; the limit of 11.5 frames, about 0.192 s, leaves
    // half a frame of slack.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A lower bound only: a busy machine can make frames slower, never faster.
    EXPECT_GE(seconds, 11.5 / 60.0)
        << "vsync " << window->VsyncActive() << " cap " << window->FrameCapActive();
}

// What the player made of the window comes back at the next start: its size, place and full
// screen; and it never goes below its minimum.
TEST(WindowPlacementTest, TheWindowOpensAsItWasLeftAndNeverBelowItsMinimum) {
    const test::TempDir dir("highrise-window");
    WindowOptions options;
    options.vsync = false;
    options.useWindowInput = false;
    options.fitDisplay = true;
    options.minimumSize = {360, 640};
    // The folder is new, so the first Open finds no file and falls back to FirstSize.
    options.placementFile = dir / "window.json";
    std::string error;

    std::unique_ptr<Window> window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_EQ(window->WindowSize(), WindowFit::FirstSize({usable.w, usable.h}, {360, 640}))
        << "nothing kept yet: the first window fits the display";
    window.reset();

    // Written after the first window is gone, so closing that one cannot overwrite it. The flags
    // are left at their defaults.
    ASSERT_TRUE(WriteWindowPlacement(options.placementFile, {{{40, 60}, {400, 700}}}));
    window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    glm::ivec2 at{0};
    SDL_GetWindowPosition(window->Handle(), &at.x, &at.y);
    EXPECT_EQ(at, glm::ivec2(40, 60));
    EXPECT_EQ(window->WindowSize(), glm::ivec2(400, 700));

    window->SetSize(200, 300);
    window->PumpEvents();
    EXPECT_EQ(window->WindowSize(), glm::ivec2(360, 640)) << "held at the minimum";
    window->SetSize(420, 760);
    window->PumpEvents();
    // Full screen is entered from 420 x 760, so that is the size to be kept, not the display's.
    window->ToggleFullscreen();
    window->PumpEvents();
    ASSERT_TRUE(window->Fullscreen());
    window->RememberPlacement();
    window.reset();
    const std::optional<WindowPlacement> kept = ReadWindowPlacement(options.placementFile);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->fullscreen);
    EXPECT_EQ(kept->rect.size, glm::ivec2(420, 760)) << "the size to come back to";

    // Comes up in full screen from the file, while Placement still reports the windowed size read
    // from it.
    window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    EXPECT_TRUE(window->Fullscreen());
    // (Leaving full screen for the kept size is the desktop's work: Xvfb has no window manager
    // to do it.)
    EXPECT_EQ(window->Placement().rect.size, glm::ivec2(420, 760)) << "kept for the way back";
}

TEST(OldDriverTest, WindowWithoutGl33SaysSo) {
    // Mesa reads the override when the display's driver starts, so this window gets 3.0 only.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    std::string error;
    auto window = Window::Open(WindowOptions{}, error);
    // Removed straight after Open, so the override cannot reach windows opened by later tests in
    // the process.
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("OpenGL 3.3 core is not available"), std::string::npos) << error;
}

}  // namespace
}  // namespace hr
