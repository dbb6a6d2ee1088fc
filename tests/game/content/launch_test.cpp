/*
 * Checks where a launch that names a mode ends up: in a run when the player's progress has the
 * mode, or at home with a message when it does not. Each test fills GameWorld::Options, whose
 * `prepare` callback seeds saves, cloud files or preferences, then builds a ScreensWorld from them
 * and reads the controller. Seeding belongs in `prepare` because the launch has already happened
 * when the constructor returns; some checks follow it without a step.
 */
#include "game/content/launch.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/platform/settings.h"
#include "engine/store/preference_store.h"
#include "engine/store/save_store.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// A record of some play with these modes unlocked.
void StoreProgress(GameEnvironment& env, const std::string& modes) {
    // `modes` lists mode numbers joined by '|', such as "0|2". The record goes under the key
    // GameServices itself uses, in its JSON form.
    SavedData d;
    d.TimeStamp = "202401011200000000";
    d.GameVersion = "0.1.0";
    d.UserId = "Player";
    d.UserCoins = 40;
    d.ActiveGameModes = modes;
    d.SkinsOwned = "0";
    env.saves().SaveText(GameServices::SAVE_KEY, d.ToJson());
}

// `highrise --mode <mode>` as a person starts it, on their own progress.
GameWorld::Options PlayerLaunch(const std::string& mode) {
    GameWorld::Options o;
    o.launch.mode = mode;
    // Makes the launch respect locks; the sound test clears it to stand for autoplay.
    o.launch.modeNeedsUnlock = true;
    o.startRun = true;
    return o;
}

// Meant for polling: the text alone would not show that the dialog is open or that the home screen
// is behind it.
bool AtHomeTelling(ScreensWorld& w, const std::string& text) {
    return w.controller().CurrentState == GameState::Home && Shown(w.ui().Home.HomeUIRoot) &&
           Shown(w.dialogs().GenericDialog) && TextOf(w.dialogs().GenericDialogMessage) == text;
}

TEST(ModeLaunchTest, AModeStartsOnlyWhenThePlayersProgressHasItUnlocked) {
    struct Case {
        const char* mode;
        const char* unlocked;  // null: a fresh install
        bool starts;
        GameMode started;
    };
    // `started` is read only for rows that start; in the refused rows it is a filler. The timer
    // row has three modes unlocked but not the one asked for, so having progress is not enough.
    const Case cases[] = {
        {"pro", "0|2", true, GameMode::Pro},
        {"classic", nullptr, true, GameMode::Classic},
        {"pro", nullptr, false, GameMode::Classic},
        {"timer", "0|2|1", false, GameMode::Classic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " with " + (c.unlocked ? c.unlocked : "nothing"));
        GameWorld::Options o = PlayerLaunch(c.mode);
        // Without a record `prepare` stays unset and the game boots as a fresh install.
        if (c.unlocked != nullptr) {
            o.prepare = [&](GameEnvironment& env) { StoreProgress(env, c.unlocked); };
        }
        ScreensWorld w(o);
        if (c.starts) {
            EXPECT_EQ(w.controller().CurrentState, GameState::InGame);
            EXPECT_EQ(w.controller().CurrentGameMode, c.started);
            continue;
        }
        const GameModeData data =
            *w.controller().GetModeData(static_cast<int>(ModeFromKeyword(c.mode)));
        // The dialog must show exactly this text, so it is first checked to name the mode.
        const std::string why = ModeLauncher::LockedMessage(data);
        EXPECT_NE(why.find(data.ModeName + " IS LOCKED"), std::string::npos) << why;
        EXPECT_TRUE(w.StepUntil([&] { return AtHomeTelling(w, why); }, 120))
            << "home, telling why; the dialog says " << TextOf(w.dialogs().GenericDialogMessage);
        EXPECT_FALSE(w.controller().IsRestartingGame);
    }
}

TEST(ModeLaunchTest, AModeUnlockedOnAnotherComputerStartsOnceTheCloudCopyIsIn) {
    const TempDir cloud("highrise-cloud"), laptop("highrise-laptop");
    {
        // The other computer unlocks Pro; its record reaches the shared cloud folder.
        TestWorld tw;
        GameEnvironment::Options laptopEnv{laptop.path(), {{"CloudDir", cloud.path().string()}}};
        laptopEnv.ignoreSettingsFile = true;
        laptopEnv.jobs = JobMode::FrameSteps;
        auto env = GameEnvironment::Create(laptopEnv);
        bool booted = false;
        // Subscribed before the component exists, so the boot event cannot be missed.
        Subscription boot = GameServices::OnBootDataLoaded.Subscribe([&] { booted = true; });
        GameServices& gs = tw.world().CreateObject("GameServices").AddComponent<GameServices>();
        ASSERT_TRUE(tw.StepUntil([&] { return booted; }, 30));
        gs.SaveUserCoins(600);
        gs.UnlockMode(2, 500);
        tw.Step(5);
        // The upload must be finished before the scope closes, because the player's game copies
        // this folder next.
        env->FinishPendingWork();
    }
    GameWorld::Options o = PlayerLaunch("pro");
    o.online = true;
    // No local progress is stored here, so Pro can only come from the copied cloud record.
    o.prepare = [&](GameEnvironment& env) {
        std::filesystem::copy(cloud.path(), env.settings().CloudDir(),
                              std::filesystem::copy_options::recursive);
    };
    ScreensWorld w(o);
    // Polled rather than checked at once, since the run has to wait for the cloud merge.
    EXPECT_TRUE(w.StepUntil(
        [] {
            const GameController* gc = GameController::Instance();
            return gc->CurrentState == GameState::InGame && gc->CurrentGameMode == GameMode::Pro;
        },
        120))
        << "the run starts after the merge";
    EXPECT_TRUE(GameServices::Instance()->TakeNotices().empty()) << "nothing to tell";
}

TEST(ModeLaunchTest, ARunStartedFromTheCommandLineKeepsTheStoredSoundSwitch) {
    for (const bool needsUnlock : {true, false}) {
        SCOPED_TRACE(needsUnlock ? "a person plays" : "autoplay");
        GameWorld::Options o = PlayerLaunch("classic");
        // Classic needs no stored progress, so both kinds of launch reach a run.
        o.launch.modeNeedsUnlock = needsUnlock;
        // Stored before the game boots, so a launch that forced the sound on would show in the
        // checks below.
        o.prepare = [](GameEnvironment& env) { env.preferences().SetInt("audioOn", 0); };
        ScreensWorld w(o);
        ASSERT_EQ(w.controller().CurrentState, GameState::InGame);
        EXPECT_FALSE(w.controller().IsAudioOn);
        const SFXPlayer* sfx = SFXPlayer::Instance();
        ASSERT_NE(sfx, nullptr);
        EXPECT_TRUE(sfx->NormalSFX->Mute());
        EXPECT_TRUE(BGMPlayer::Instance()->HomeBGM->Mute());
    }
}

}  // namespace
}  // namespace hr::test
