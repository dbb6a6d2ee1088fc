// The drops of a run drawn in a real window, as a player sees them: each moment is kept as
// tower_<name>.png in this build folder, and what matters in it is checked in its pixels by
// drawing the same moment again with one object hidden.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/stack_flip.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_window.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// Where a picture changes when `hidden` goes: its box on the screen in pixels.
struct Footprint {
    int pixels = 0;
    glm::ivec2 min{1 << 20};
    glm::ivec2 max{-1};
    // Wholly on the screen, not cut by its edge.
    bool Inside(glm::ivec2 size) const {
        return pixels > 0 && min.x > 0 && min.y > 0 && max.x < size.x - 1 && max.y < size.y - 1;
    }
};
Footprint FootprintOf(GameWindow& window, GameObject& hidden, const std::string& shotName) {
    const TexturePtr shown = window.Redraw();
    hidden.SetActive(false);
    const TexturePtr without = window.Redraw();
    hidden.SetActive(true);
    EXPECT_TRUE(SaveShot(*shown, "tower_" + shotName + ".png"));
    Footprint f;
    for (int y = 0; y < shown->Height(); ++y) {
        for (int x = 0; x < shown->Width(); ++x) {
            const glm::ivec4 d =
                glm::abs(glm::ivec4(shown->GetPixel(x, y)) - glm::ivec4(without->GetPixel(x, y)));
            if (std::max({d.r, d.g, d.b}) > 12) {
                ++f.pixels;
                f.min = glm::min(f.min, glm::ivec2(x, y));
                f.max = glm::max(f.max, glm::ivec2(x, y));
            }
        }
    }
    return f;
}

glm::ivec2 ScreenSize() {
    return glm::ivec2(Camera::Main()->ScreenSize());
}

// A run of `mode` started as a restart starts it, with the sliding floor held still.
StackEngine& Start(ScreensWorld& w, GameMode mode) {
    w.ui().CameraManager->SkipIntro();
    w.ui().StartGameImmediately(mode);
    StackEngine& e = mode == GameMode::Flip
                         ? static_cast<StackEngine&>(*w.stack().GetComponent<StackFlip>())
                         : *w.stack().GetComponent<StackOriginal>();
    e.tileSpeed = 0.0f;
    w.Step();
    return e;
}

// The sliding floor stops `off` past the floor below and is tapped.
void Drop(ScreensWorld& w, float off) {
    StackOriginal& e = w.classic();
    Transform& t = e.MovingFloor()->transform();
    glm::vec3 p = t.LocalPosition();
    (e.isMoveOnX ? p.x : p.z) = (e.isMoveOnX ? e.lastTilePosition.x : e.lastTilePosition.z) + off;
    t.SetLocalPosition(p);
    w.TapPlayArea();
    w.Step(2);
}

class TowerWindowTest : public ::testing::Test {
protected:
    void Open(int width = 540, int height = 960) {
        window = std::make_unique<GameWindow>(w, width, height);
        ASSERT_TRUE(window->Ok()) << window->Error();
    }
    void TearDown() override { window.reset(); }
    ScreensWorld w;
    std::unique_ptr<GameWindow> window;  // goes before the world it draws
};

TEST_F(TowerWindowTest, RubbleOfAlternatingCutsFallsBesideTheTower) {
    Open();
    Start(w, GameMode::Classic);
    auto pieces = [this] {
        std::set<GameObject*> out;
        for (GameObject* o : w.world().Objects()) {
            if (o->Name() == "Ruble" && !o->IsTemplate() && o->transform().Parent() == nullptr) {
                out.insert(o);
            }
        }
        return out;
    };
    // Each piece has half a second to fall away before the next drop.
    for (const float off : {0.6f, -0.5f, -0.7f, 0.4f}) {
        Drop(w, off);
        window->Frames(30);
    }
    const std::set<GameObject*> before = pieces();
    Drop(w, 0.5f);
    GameObject* piece = nullptr;
    for (GameObject* o : pieces()) {
        piece = before.count(o) == 0 ? o : piece;
    }
    ASSERT_NE(piece, nullptr);
    window->Frames(8);
    const Footprint f = FootprintOf(*window, *piece, "cuts");
    EXPECT_TRUE(f.Inside(ScreenSize())) << f.pixels;
    // Once the pieces are gone: the cut floors on the tower, and its top on the screen.
    window->Frames(90);
    StackOriginal& e = w.classic();
    EXPECT_TRUE(FootprintOf(*window, *e.Floor(e.TopIndex()), "cuts_settled").Inside(ScreenSize()));
}

TEST_F(TowerWindowTest, ThePerfectBurstRingsTheRoofItLandsOn) {
    Open();
    Start(w, GameMode::Classic);
    StackOriginal& e = w.classic();
    GameObject& landed = *e.MovingFloor();
    Drop(w, 0.0f);
    window->Frames(36);  // most of its 0.75 s
    GameObject* burst =
        landed.transform().ChildCount() > 0
            ? &landed.transform().GetChild(landed.transform().ChildCount() - 1).gameObject()
            : nullptr;
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(burst->GetComponent<ExplosionEffect>(), nullptr);
    const Footprint f = FootprintOf(*window, *burst, "burst");
    // Within the roof's own box on the screen grown by the ring's 1.3.
    const Camera& cam = *Camera::Main();
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 corner{(i & 1) != 0 ? 0.65f : -0.65f, 0.8f, (i & 2) != 0 ? 0.65f : -0.65f};
        const glm::vec2 p(cam.WorldToScreenPoint(landed.transform().TransformPoint(corner)));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::ivec2 size = ScreenSize();
    // Screen points count from the bottom, pictures from the top.
    EXPECT_GT(f.pixels, 500);
    EXPECT_GE(f.min.x, lo.x - 4.0f);
    EXPECT_LE(f.max.x, hi.x + 4.0f);
    EXPECT_GE(size.y - 1 - f.max.y, lo.y - 4.0f);
    EXPECT_LE(size.y - 1 - f.min.y, hi.y + 4.0f);
}

TEST_F(TowerWindowTest, AfterFortyPerfectFloorsTheTopAndTheSlideAreOnTheScreen) {
    Open();
    Start(w, GameMode::Classic);
    StackOriginal& e = w.classic();
    while (w.controller().CurrentScore() < 40) {
        Drop(w, 0.0f);
    }
    window->Frames(75);  // the camera settles
    EXPECT_TRUE(FootprintOf(*window, *e.Floor(e.TopIndex()), "streak40").Inside(ScreenSize()));
    for (const float phase : {1.5708f, 4.7124f}) {
        e.tileTransition = phase;
        e.MoveTile();
        EXPECT_TRUE(FootprintOf(*window, *e.MovingFloor(),
                                "streak40_slide_" + std::to_string(phase > 3 ? 1 : 0))
                        .Inside(ScreenSize()))
            << phase;
    }
}

TEST(TowerFlipWindowTest, TheHangingFlipFloorIsOnTheScreenAtBothEndsOfItsSlide) {
    struct Screen {
        int width;
        int height;
    };
    for (const Screen s : {Screen{540, 960}, Screen{1280, 720}}) {
        SCOPED_TRACE(s.width);
        ScreensWorld flipWorld;
        auto window = std::make_unique<GameWindow>(flipWorld, s.width, s.height);
        ASSERT_TRUE(window->Ok()) << window->Error();
        window->Frames(2);  // the window's shape reaches the world
        auto& flip = static_cast<StackFlip&>(Start(flipWorld, GameMode::Flip));
        window->Frames(2);
        for (const float phase : {1.5708f, 4.7124f}) {
            flip.tileTransition = phase;
            flip.MoveTile();
            const std::string name =
                "flip_" + std::to_string(s.width) + "_" + std::to_string(phase > 3 ? 1 : 0);
            EXPECT_TRUE(FootprintOf(*window, *flip.MovingFloor(), name).Inside(ScreenSize()))
                << phase;
        }
        window.reset();  // before its world
    }
}

}  // namespace
}  // namespace hr::test
