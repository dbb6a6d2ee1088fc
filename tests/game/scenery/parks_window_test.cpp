#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "game/content/park_props.h"
#include "game/core/stack_original.h"
#include "game/scenery/park_generator.h"
#include "game/skins/building_skinner.h"
#include "tests/game/game_harness.h"
#include "tests/game/game_window.h"

namespace hr {
namespace {

constexpr const char* OUT_DIR = "screens";

// Close in hue to the lawn colour, whatever the light does to its brightness.
bool LooksLike(glm::u8vec4 pixel, glm::vec4 lawn) {
    const glm::vec3 p(pixel.r, pixel.g, pixel.b);
    const glm::vec3 c(lawn);
    const float pm = std::max({p.x, p.y, p.z});
    const float cm = std::max({c.x, c.y, c.z});
    return pm > 40.0f && glm::length(p / pm - c / cm) < 0.2f;
}

// Pixels of the picture in the lawn's colour.
int LawnPixels(const Texture2D& shot, glm::vec4 lawn) {
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < shot.Width(); ++x) {
            n += LooksLike(shot.GetPixel(x, y), lawn) ? 1 : 0;
        }
    }
    return n;
}

TEST(ParksWindowTest, EveryParkIdGrowsAVisibleLawnOnTheUncoveredStrip) {
    for (int parkId = 0; parkId < ParkProps::PARK_COUNT; ++parkId) {
        SCOPED_TRACE(parkId);
        test::GameWorld gw;
        test::GameWindow window(gw);
        ASSERT_TRUE(window.Ok()) << window.Error();
        std::filesystem::create_directories(OUT_DIR);

        BuildingSkinner& skinner =
            *gw.world().Find("BuildingSkinner")->GetComponent<BuildingSkinner>();
        BuildingSkin& skin =
            skinner.buildingSkins.at(static_cast<std::size_t>(skinner.selectedSkin));
        skin.SkinParkId = parkId;
        gw.StartClassic();
        StackOriginal& e = gw.classic();
        GameObject& laid = *e.MovingFloor();
        // Half a floor off: a big strip on the floor below.
        glm::vec3 p = laid.transform().LocalPosition();
        const bool cutAlongX = e.isMoveOnX;
        (cutAlongX ? p.x : p.z) = 1.75f;
        laid.transform().SetLocalPosition(p);
        GameObject& under = *e.topTile;
        ASSERT_TRUE(e.PlaceIt());
        e.SpawnTile();
        ParkGenerator& gen = *under.GetComponent<ParkGenerator>();

        auto shot = [&](int frames) { return window.Frames(frames); };
        TexturePtr before = shot(1);
        ASSERT_TRUE(before);
        const int bare = LawnPixels(*before, skin.SkinParkColor);
        TexturePtr after = shot(90);
        ASSERT_TRUE(after);
        EXPECT_TRUE(
            SavePng(std::string(OUT_DIR) + "/park_" + std::to_string(parkId) + ".png", *after));
        // Half a roof of lawn, less what the props and the floor above hide, as far off as the
        // play camera stands (about 1200 pixels).
        EXPECT_LT(bare, 50);
        EXPECT_GT(LawnPixels(*after, skin.SkinParkColor), 700);
        EXPECT_EQ(gen.ParkPropertiesRoot->transform().ChildCount(), 1);
    }
}

}  // namespace
}  // namespace hr
