// The settings panel drawn in a real 540 x 960 window, over the home screen and over the pause
// screen, and its full-screen switch on the real window. The pictures are kept as
// settings_<name>.png in the build folder.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/full_screen.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/content/ui_style.h"
#include "game/core/audio_volumes.h"
#include "game/core/game_controller.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_window.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

Rgba ToRgba(glm::vec4 c) {
    return Rgba(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

UiRect RectOf(const GameObject& object) {
    return object.GetComponent<RectTransform>()->WorldRect();
}

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<GameWindow>(w, 540, 960);
        ASSERT_TRUE(window->Ok()) << window->Error();
    }
    void TearDown() override { window.reset(); }
    TexturePtr Shoot(const std::string& name) {
        TexturePtr shot = window->Frames(2);
        EXPECT_TRUE(shot);
        if (shot) {
            EXPECT_TRUE(SaveShot(*shot, "settings_" + name + ".png"));
        }
        return shot;
    }
    void Run(double seconds) { window->Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    SettingsPanel& Panel() { return *w.dialogs().SettingsDialog->GetComponent<SettingsPanel>(); }

    ScreensWorld w;
    std::unique_ptr<GameWindow> window;  // goes before the world it draws
};

TEST_F(SettingsWindowTest, ThePanelShowsTheVolumesAsFilledBars) {
    AudioVolumes::SetMusic(30);
    w.Click("Settings");
    Run(0.7);
    TexturePtr shot = Shoot("home");
    ASSERT_TRUE(shot);
    // Along the middle of the music track: the filled part reaches 30 % of the way.
    const UiRect track = RectOf(Panel().MusicBar->gameObject());
    const float y = track.Center().y;
    auto at = [&](float along) { return At(*shot, {track.min.x + track.size.x * along, y}); };
    EXPECT_TRUE(Near(at(0.2f), ToRgba(UiStyle::PRIMARY), 12)) << "filled";
    EXPECT_TRUE(Near(at(0.45f), ToRgba(UiStyle::PANEL_LINE), 12)) << "empty";
    const UiRect sounds = RectOf(Panel().SoundBar->gameObject());
    EXPECT_TRUE(Near(At(*shot, {sounds.min.x + sounds.size.x * 0.9f, sounds.Center().y}),
                     ToRgba(UiStyle::PRIMARY), 12))
        << "the sounds at full";
    // The switches' faces: sound on, no full screen.
    auto face = [&](const ObjectRef<Image>& image) {
        const UiRect r = RectOf(image->gameObject());
        return At(*shot, {r.min.x + 14.0f, r.Center().y});
    };
    EXPECT_TRUE(Near(face(Panel().SoundSwitchFace), ToRgba(UiStyle::SUCCESS), 12));
    EXPECT_TRUE(Near(face(Panel().FullScreenFace), ToRgba(UiStyle::MUTED), 12));
}

TEST_F(SettingsWindowTest, FromThePauseScreenAndIntoFullScreen) {
    w.StartRun(GameMode::Classic);
    w.ui().ShowPause();
    Run(1.2);
    Shoot("pause");
    w.Click("Pause Settings");
    Run(0.7);
    FullScreenSwitch* fullScreen = w.world().GetSystem<FullScreenSwitch>();
    ASSERT_NE(fullScreen, nullptr);
    ASSERT_TRUE(fullScreen->Available()) << "the window hands its switch to the game";
    Shoot("over_pause");
    w.Click("Settings Reset");
    Run(0.7);
    Shoot("reset_question");
    w.Click("Reset Progress Dialog Close");
    Run(0.7);

    // (Without a window manager, as under a bare X server, the picture of a full-screen
    // window is not worth keeping.)
    w.Click("Settings Full Screen");
    Run(0.3);
    EXPECT_TRUE(fullScreen->IsOn()) << "the window went to full screen";
    EXPECT_EQ(TextOf(Panel().FullScreenValue), "ON");
    w.Click("Settings Full Screen");
    Run(0.3);
    EXPECT_FALSE(fullScreen->IsOn()) << "and back";
}

}  // namespace
}  // namespace hr::test
