// The game at every window shape: the sky and clouds fill the window, the screens keep to a
// portrait column in the middle with their corner items near it, and what is drawn is what a
// press hits. Every shape is reached by resizing a running game, as a player's window is.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/scenery/cloud_trail.h"
#include "game/scenery/sky_fit.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

struct Shape {
    int w, h;
};
const Shape SHAPES[] = {{1920, 1080}, {1366, 768}, {2560, 1080}, {1080, 1920}, {540, 960}};

std::string Name(const Shape& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

UiRect RectOf(const GameObject& object) {
    return object.GetComponent<RectTransform>()->WorldRect();
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    constexpr float E = 0.5f;
    return inner.min.x >= outer.min.x - E && inner.min.y >= outer.min.y - E &&
           inner.Max().x <= outer.Max().x + E && inner.Max().y <= outer.Max().y + E;
}

void Resize(ScreensWorld& w, const Shape& s) {
    w.world().SetScreenSize(s.w, s.h);
    w.Step(2);
}

// The sky's four corners, seen by the main camera, lie beyond the four edges of the screen.
void ExpectSkyCoversTheScreen(ScreensWorld& w, const std::string& what) {
    const GameObject* sky = GameObject::Find("Sky");
    ASSERT_NE(sky, nullptr);
    const SkyFit& fit = *sky->GetComponent<SkyFit>();
    const Transform& t = sky->transform();
    const glm::vec2 half = fit.BaseSize * glm::vec2(t.LocalScale()) * 0.5f;
    const Camera& cam = *Camera::Main();
    const glm::vec2 screen(w.world().ScreenWidth(), w.world().ScreenHeight());
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 side{(i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f};
        const glm::vec3 corner = t.Position() + t.Rotation() * glm::vec3(side * half, 0.0f);
        const glm::vec3 p = cam.WorldToScreenPoint(corner);
        EXPECT_GT(p.z, 0.0f) << what;
        EXPECT_TRUE(side.x < 0 ? p.x <= 0.0f : p.x >= screen.x) << what << " corner " << i;
        EXPECT_TRUE(side.y < 0 ? p.y <= 0.0f : p.y >= screen.y) << what << " corner " << i;
    }
}

// The screens' column: centred, the full height, as wide as the window up to 3:4.
UiRect ExpectColumn(const std::string& what) {
    const GameObject* column = GameObject::Find("Screens");
    EXPECT_NE(column, nullptr);
    if (column == nullptr) {
        return {};
    }
    const glm::vec2 canvas = Canvas::Size();
    const UiRect r = RectOf(*column);
    EXPECT_NEAR(r.Center().x, canvas.x / 2, 0.5f) << what;
    EXPECT_NEAR(r.size.x, std::min(canvas.x, canvas.y * 0.75f), 0.5f) << what;
    EXPECT_NEAR(r.min.y, 0.0f, 0.5f) << what;
    EXPECT_NEAR(r.size.y, canvas.y, 0.5f) << what;
    return r;
}

// A corner item shows whole, in the column, in its top quarter.
void ExpectNearTheColumnTop(const GameObject& item, const UiRect& column, const std::string& what) {
    const UiRect r = RectOf(item);
    EXPECT_TRUE(Inside(r, {{0.0f, 0.0f}, Canvas::Size()})) << what << ": " << item.Name();
    EXPECT_TRUE(Inside(r, column)) << what << ": " << item.Name();
    EXPECT_GT(r.min.y, column.Max().y - column.size.y * 0.25f) << what << ": " << item.Name();
}

TEST(ScreenShapeTest, HomeAndARunFillEveryWindowShapeAndPressesHitWhatIsDrawn) {
    ScreensWorld w;
    UIController& ui = w.ui();
    for (const Shape& s : SHAPES) {
        Resize(w, s);
        const std::string what = "home at " + Name(s);
        ExpectSkyCoversTheScreen(w, what);
        const UiRect column = ExpectColumn(what);
        ExpectNearTheColumnTop(ui.Home.HomeCoins->transform().Parent()->gameObject(), column, what);
        ExpectNearTheColumnTop(ui.Home.HomeAudioToggle->gameObject(), column, what);
        // Presses at the drawn buttons: into the shop and back home.
        w.Click("Shop");
        EXPECT_TRUE(Shown(ui.SkinShop.SkinShopUIRoot)) << what;
        w.StepSeconds(1.0);
        w.Click(*ui.SkinShop.SkinShopHomeButton);
        w.StepSeconds(1.0);
        EXPECT_TRUE(Shown(ui.Home.HomeUIRoot)) << what;
        EXPECT_FALSE(Shown(ui.SkinShop.SkinShopUIRoot)) << what;
    }

    w.StartRun(GameMode::Classic);
    for (const Shape& s : SHAPES) {
        Resize(w, s);
        const std::string what = "a run at " + Name(s);
        w.StepSeconds(1.0);  // the camera's framing settles at the new shape
        ExpectSkyCoversTheScreen(w, what);
        const UiRect column = ExpectColumn(what);
        ExpectNearTheColumnTop(*ui.InGame.InGamePauseButton, column, what);
        ExpectNearTheColumnTop(ui.InGame.InGameCoins->gameObject(), column, what);
        w.Click(*ui.InGame.InGamePauseButton);
        EXPECT_TRUE(Shown(ui.Pause.PauseUIRoot)) << what;
        EXPECT_EQ(w.controller().CurrentState, GameState::InPause) << what;
        ui.UnPause();
        ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }))
            << what;
    }
}

struct CloudWas {
    CloudTrail* cloud;
    glm::vec3 rest;
    glm::vec3 end;
    float seconds;
};

// Where a point of a view's clouds shows on screen, seen from the title camera.
glm::vec3 OnScreen(const CloudTrail& cloud, glm::vec3 local) {
    return Camera::Main()->WorldToScreenPoint(cloud.transform().Parent()->TransformPoint(local));
}

bool OffScreen(glm::vec3 p, const World& world) {
    return p.x < 0.0f || p.x > static_cast<float>(world.ScreenWidth());
}

TEST(ScreenShapeTest, CloudsSpreadOverAWideSkyAtTheirOwnSpeedAndBackAgain) {
    ScreensWorld w;
    std::vector<CloudWas> was;
    for (Transform* child : GameObject::Find("Home Clouds")->transform().Children()) {
        CloudTrail* c = child->gameObject().GetComponent<CloudTrail>();
        ASSERT_NE(c, nullptr);
        was.push_back({c, c->DefaultPosition, c->EndPosition, c->MoveDuration});
    }
    ASSERT_FALSE(was.empty());
    std::vector<bool> startsOut;
    std::vector<bool> endsOut;
    for (const CloudWas& c : was) {
        startsOut.push_back(OffScreen(OnScreen(*c.cloud, c.rest), w.world()));
        endsOut.push_back(OffScreen(
            OnScreen(*c.cloud, c.rest + c.end * c.cloud->transform().LocalScale()), w.world()));
    }
    ASSERT_GT(std::count(endsOut.begin(), endsOut.end(), true), 0) << "a fixture that shows it";

    // A while in, so that the drifting clouds are on their way across.
    w.StepSeconds(8.0);
    std::vector<float> across;  // share of the window's width, for the drifting ones
    for (const CloudWas& c : was) {
        const bool drifting = c.cloud->transform().LocalPosition() != c.rest;
        across.push_back(
            drifting ? Camera::Main()->WorldToScreenPoint(c.cloud->transform().Position()).x /
                           static_cast<float>(w.world().ScreenWidth())
                     : -1.0f);
    }
    ASSERT_GT(std::count_if(across.begin(), across.end(), [](float a) { return a >= 0.0f; }), 0);

    w.world().SetScreenSize(2560, 1080);
    w.Step();
    const float spread = (2560.0f / 1080.0f) / (540.0f / 960.0f);
    for (std::size_t i = 0; i < was.size(); ++i) {
        const CloudWas& c = was[i];
        const CloudTrail& now = *c.cloud;
        const std::string name = now.gameObject().Name();
        EXPECT_NEAR(now.DefaultPosition.x, c.rest.x * spread, 1e-3f) << name;
        EXPECT_NEAR(now.DefaultPosition.y, c.rest.y, 1e-4f) << name;
        EXPECT_NEAR(now.EndPosition.x / now.MoveDuration, c.end.x / c.seconds, 1e-4f)
            << name << " keeps its speed";
        EXPECT_TRUE(now.Drift().IsActive()) << name << " drifts on";
        if (across[i] >= 0.0f) {
            const float x = Camera::Main()->WorldToScreenPoint(now.transform().Position()).x;
            EXPECT_NEAR(x / 2560.0f, across[i], 0.01f) << name << " keeps its place in the window";
        }
        const glm::vec3 end = now.DefaultPosition + now.EndPosition * now.transform().LocalScale();
        EXPECT_EQ(OffScreen(OnScreen(now, now.DefaultPosition), w.world()), startsOut[i]) << name;
        EXPECT_EQ(OffScreen(OnScreen(now, end), w.world()), endsOut[i]) << name;
    }

    Resize(w, {540, 960});
    for (const CloudWas& c : was) {
        EXPECT_EQ(c.cloud->DefaultPosition, c.rest);
        EXPECT_EQ(c.cloud->EndPosition, c.end);
        EXPECT_FLOAT_EQ(c.cloud->MoveDuration, c.seconds);
    }
}

TEST(ScreenShapeTest, TheHomeScreenLeavesAWideWindowWhenARunStarts) {
    ScreensWorld w;
    Resize(w, {2560, 1080});
    w.Click("CLASSIC Mode");
    w.StepSeconds(2.1);  // the home screen's way out, before the intro ends
    ASSERT_TRUE(Shown(w.ui().Home.HomeUIRoot));
    EXPECT_GT(RectOf(*w.ui().Home.HomeUIRoot).min.x, Canvas::Width())
        << "past the window's right edge";
}

}  // namespace
}  // namespace hr::test
