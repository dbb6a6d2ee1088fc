// The skin shop and the home screen before and after a skin change, drawn in a real 540 x 960
// window. Each picture is kept as skins_<name>.png in the build folder.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/content/skin_catalogue.h"
#include "game/skins/building_skinner.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_window.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

class SkinsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<GameWindow>(w);
        ASSERT_TRUE(window->Ok()) << window->Error();
    }
    void TearDown() override { window.reset(); }

    TexturePtr Shoot(const std::string& name, double seconds) {
        TexturePtr shot = window->Frames(std::max(2, static_cast<int>(seconds * 60.0)));
        EXPECT_TRUE(shot);
        if (shot) {
            EXPECT_TRUE(SaveShot(*shot, "skins_" + name + ".png"));
        }
        return shot;
    }
    static BuildingSkinner& Skinner() {
        return *GameObject::Find("BuildingSkinner")->GetComponent<BuildingSkinner>();
    }

    ScreensWorld w;
    std::unique_ptr<GameWindow> window;  // goes before the world it draws
};

TEST_F(SkinsWindowTest, TheShopMarksTheAppliedSkinAndASkinRestylesTheScene) {
    // Left of the title, under the coin chip: only the sky shows there.
    const glm::vec2 skyPoint{8.0f, 1280.0f - 150.0f};
    TexturePtr before = Shoot("home_before", 0.2);
    ASSERT_TRUE(before);

    w.ui().ShowSkinShop();
    TexturePtr shop = Shoot("shop", 1.2);
    ASSERT_TRUE(shop);
    // The applied skin's frame is blue: sampled inside its left rim.
    GameObject* first = GameObject::Find("Item (0)");
    ASSERT_NE(first, nullptr);
    const UiRect border =
        first->transform().Find("Border")->gameObject().GetComponent<RectTransform>()->WorldRect();
    const Rgba rim = At(*shop, {border.min.x + 3.0f, border.Center().y});
    EXPECT_TRUE(Near(rim, Rgba(0x17, 0x7C, 0xDF, 255), 12))
        << glm::ivec4(rim).r << "," << glm::ivec4(rim).g << "," << glm::ivec4(rim).b;
    // A locked entry's frame stays white.
    const UiRect locked = GameObject::Find("Item (1)")
                              ->transform()
                              .Find("Border")
                              ->gameObject()
                              .GetComponent<RectTransform>()
                              ->WorldRect();
    EXPECT_TRUE(Near(At(*shop, {locked.min.x + 3.0f, locked.Center().y}), Rgba(255), 12));

    // A dark night skin, applied from the shop, shows on the home screen's sky.
    int night = -1;
    for (const BuildingSkin& s : Skinner().buildingSkins) {
        if (s.Name == "MIDNIGHT") {
            night = s.SkinId;
        }
    }
    ASSERT_GE(night, 0);
    Skinner().ChangeSkin(night);
    w.ui().BackToHome();
    TexturePtr after = Shoot("home_after", 1.2);
    ASSERT_TRUE(after);
    const glm::ivec4 a(At(*before, skyPoint));
    const glm::ivec4 b(At(*after, skyPoint));
    EXPECT_GT(a.r + a.g + a.b - (b.r + b.g + b.b), 150)
        << "the sky darkens: " << a.r << "," << a.g << "," << a.b << " -> " << b.r << "," << b.g
        << "," << b.b;
}

}  // namespace
}  // namespace hr::test
