/*
 * Plants a garbled save in the cloud folder of an online world, signs in again and expects the
 * generic dialog to name the kept copy. Then it closes the dialog, shows the home screen again and
 * expects no second notice.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/settings.h"
#include "engine/ui/label.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

TEST(NoticeTest, TheHomeScreenTellsOfAKeptCopyOnceAndWhere) {
    GameWorld::Options online;
    online.online = true;
    ScreensWorld w(online);
    UIController& ui = w.ui();
    auto& dialogs = *ui.PopUpDialogRoot->GetComponent<PopUpDialogController>();
    ASSERT_FALSE(Shown(ui.PopUpDialogRoot));

    // A copy that cannot be read arrives in the cloud folder; the next sign-in finds it.
    const std::filesystem::path dir =
        GameEnvironment::Get().settings().CloudDir() / GameServices::CLOUD_SAVE_NAME;
    // Opening an ofstream does not create missing folders, and a failed open would pass silently
    // here.
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the sign-in looks for it.
    std::ofstream(dir / "00000000000000bb.hrsave") << "garbled";
    GameServices::Instance()->OnLoginSuccess();
    w.Step(6);

    ASSERT_TRUE(Shown(ui.PopUpDialogRoot));
    ASSERT_TRUE(Shown(dialogs.GenericDialog));
    const std::string text = TextOf(dialogs.GenericDialogMessage);
    EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
    // The match ends at the dash, so the test does not depend on what follows it in the kept
    // copy's name.
    EXPECT_NE(text.find((dir / "00000000000000bb.hrsave.unreadable-").string()), std::string::npos)
        << text;

    ui.CloseDialogImmediately();
    ui.ShowHomeUI();
    w.Step(2);
    EXPECT_FALSE(Shown(ui.PopUpDialogRoot)) << "told once";
}

}  // namespace
}  // namespace hr::test
