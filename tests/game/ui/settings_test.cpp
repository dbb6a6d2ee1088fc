/*
 * Works the settings panel mostly through its buttons and keys, then compares what it shows with
 * what was stored and with the live audio sources, the window switch, the save store and the cloud
 * folder. Clicks are spaced by POPPED, because an overlay takes no press while it pops in. The
 * reset tests share a fixture that first earns some progress and waits until the cloud holds it,
 * then keeps copies of the record and the cloud files to compare against. A scene reload replaces
 * the panel and the audio players, so the helpers look them up at each call.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/full_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "engine/store/database.h"
#include "engine/store/preference_store.h"
#include "engine/store/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/audio_players.h"
#include "game/core/audio_volumes.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/services/saved_data.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

constexpr double POPPED = 0.6;  // an overlay's pop-in is over

// The four sources the sound switch and the volumes act on.
struct Sources {
    AudioSource* music;
    std::vector<AudioSource*> sounds;
};

// Reads the player instances at each call. Tests call it again after a scene reload instead of
// keeping the raw pointers from before it.
Sources AllSources() {
    SFXPlayer* sfx = SFXPlayer::Instance();
    BGMPlayer* bgm = BGMPlayer::Instance();
    EXPECT_NE(sfx, nullptr);
    EXPECT_NE(bgm, nullptr);
    return {bgm->HomeBGM.Get(),
            {sfx->PerfectSFX.Get(), sfx->NormalSFX.Get(), sfx->FailedSFX.Get()}};
}

// Finds the panel through the current dialogs, so the reference holds until the scene is reloaded.
SettingsPanel& Panel(ScreensWorld& w) {
    return *w.dialogs().SettingsDialog->GetComponent<SettingsPanel>();
}

// Opens the settings with the home screen's gear and waits for the panel to settle.
void OpenSettings(ScreensWorld& w) {
    w.Click("Settings");
    ASSERT_TRUE(Shown(w.dialogs().SettingsDialog));
    w.StepSeconds(POPPED);
}

// The fallback of -1 tells a key that was never stored from a stored 0, which is a valid value for
// both the volumes and the sound switch.
std::int64_t Preference(std::string_view key) {
    return GameEnvironment::Get().preferences().GetInt(key, -1);
}

TEST(SettingsPanelTest, TheVolumesAreStoredAndScaleWhatIsHeard) {
    ScreensWorld w;
    Sources before = AllSources();
    // These are the authored volumes, read while the settings are at full. The later checks are
    // products of them, and the assertion below rules out a silent source, for which those
    // products would prove nothing.
    const float music = before.music->Volume();
    std::vector<float> sounds;
    for (AudioSource* s : before.sounds) {
        sounds.push_back(s->Volume());
    }
    ASSERT_GT(music, 0.0f);

    w.Click("Settings");
    // A press while the panel still pops in is not taken.
    w.Click("Settings Music Down");
    EXPECT_EQ(AudioVolumes::Music(), AudioVolumes::FULL);
    w.StepSeconds(POPPED);
    w.Click("Settings Music Down");
    w.Click("Settings Music Down");
    w.Click("Settings Sounds Down");
    // Two accepted presses take 100 to 80. Had the early press during the pop-in counted as well,
    // this would read 70.
    EXPECT_EQ(Preference(AudioVolumes::MUSIC_KEY), 80) << "one step for each press";
    EXPECT_EQ(Preference(AudioVolumes::SOUND_KEY), 90);
    EXPECT_EQ(TextOf(Panel(w).MusicValue), "80%");
    EXPECT_EQ(TextOf(Panel(w).SoundValue), "90%");
    EXPECT_FLOAT_EQ(Panel(w).MusicBar->FillAmount(), 0.8f);

    Sources now = AllSources();
    // A source plays at its authored volume times the stored share: an authored 0.5 would be heard
    // at 0.4 with the music at 80. Music and sounds are scaled apart, hence 0.8 here and 0.9
    // below.
    EXPECT_NEAR(now.music->Volume(), music * 0.8f, 1e-5f);
    for (std::size_t i = 0; i < now.sounds.size(); ++i) {
        EXPECT_NEAR(now.sounds[i]->Volume(), sounds[i] * 0.9f, 1e-5f) << i;
    }

    // Up past the top stays at the top; the volume is the authored one again.
    for (int i = 0; i < 4; ++i) {
        // From 80 the four presses give 90, 100, 100 and 100.
        w.Click("Settings Music Up");
    }
    EXPECT_EQ(AudioVolumes::Music(), AudioVolumes::FULL);
    EXPECT_NEAR(AllSources().music->Volume(), music, 1e-5f);

    // A reload (a restart, the way home) keeps what was set, and does not scale it twice.
    w.ui().CloseDialogImmediately();
    // The sounds are still at 90 when the scene is loaded anew. Scaling an already scaled volume
    // would give 0.81 of the authored one, where the loop below expects 0.9.
    w.ui().OpenScene(0);
    w.WaitForReload();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_NEAR(AllSources().sounds[i]->Volume(), sounds[i] * 0.9f, 1e-5f) << i;
    }
}

TEST(SettingsPanelTest, StoredVolumesApplyFromTheStartAndAreReadWithinTheirRange) {
    struct Case {
        std::int64_t stored;
        int read;
    };
    // Covers a value inside the range, the lower end itself, one below it and one above it: -5 is
    // read as 0 and 250 as 100.
    for (const Case c : {Case{30, 30}, Case{0, 0}, Case{-5, 0}, Case{250, 100}}) {
        SCOPED_TRACE(c.stored);
        GameWorld::Options o;
        // The preference is written through the options, which are handed over when the world is
        // built, so the start-up has to apply it with no press on the panel.
        o.prepare = [&](GameEnvironment& env) {
            env.preferences().SetInt(AudioVolumes::MUSIC_KEY, c.stored);
        };
        ScreensWorld w(o);
        EXPECT_EQ(AudioVolumes::Music(), c.read);
        // The music's authored volume is its volume at full.
        AudioSource* music = AllSources().music;
        // Divides the gain out again to find the authored volume, so a source heard at 0.15 with
        // 30 stored was authored at 0.5. The result is used only for a level above zero, since at
        // zero there is nothing to divide back.
        const float authored = music->Volume() / AudioVolumes::Gain(c.read);
        if (c.read > 0) {
            // Going to full must bring the source to the volume worked out above, which shows that
            // the stored level was applied exactly once at the start.
            AudioVolumes::SetMusic(AudioVolumes::FULL);
            EXPECT_NEAR(music->Volume(), authored, 1e-5f);
            EXPECT_LE(music->Volume(), 1.0f);
        } else {
            EXPECT_EQ(music->Volume(), 0.0f);
        }
    }
}

TEST(SettingsPanelTest, TheSoundSwitchMutesBothWhateverTheirVolumes) {
    ScreensWorld w;
    OpenSettings(w);
    SettingsPanel& panel = Panel(w);
    ASSERT_EQ(TextOf(panel.SoundSwitchValue), "ON");

    w.Click("Settings Sound Switch");
    EXPECT_FALSE(w.controller().IsAudioOn);
    EXPECT_EQ(Preference("audioOn"), 0) << "the same stored switch as the home screen's";
    EXPECT_EQ(TextOf(panel.SoundSwitchValue), "OFF");
    EXPECT_EQ(panel.SoundSwitchImage->GetSprite(), panel.SoundOffSprite);
    EXPECT_FALSE(w.ui().Home.HomeAudioToggle->IsOn) << "the home screen's switch shows it too";
    // The pointers can be kept for the whole test, as nothing here reloads the scene.
    Sources s = AllSources();
    EXPECT_TRUE(s.music->Mute());
    for (AudioSource* sound : s.sounds) {
        EXPECT_TRUE(sound->Mute());
    }

    // Louder while muted: stored, still silent.
    w.Click("Settings Sounds Down");
    w.Click("Settings Music Down");
    // The press is stored although nothing can be heard: muting is a flag on the source, separate
    // from its volume, so the two can change independently.
    EXPECT_EQ(AudioVolumes::Sound(), 90);
    EXPECT_TRUE(s.music->Mute());
    EXPECT_TRUE(s.sounds[0]->Mute());

    // On again: heard at the volume set meanwhile.
    const float quieter = s.music->Volume();
    w.Click("Settings Sound Switch");
    EXPECT_TRUE(w.controller().IsAudioOn);
    EXPECT_FALSE(s.music->Mute());
    for (AudioSource* sound : s.sounds) {
        EXPECT_FALSE(sound->Mute());
    }
    EXPECT_EQ(s.music->Volume(), quieter);
    EXPECT_TRUE(w.ui().Home.HomeAudioToggle->IsOn);
}

TEST(SettingsPanelTest, FullScreenSwitchesTheWindowAndWaitsForOneWithout) {
    ScreensWorld w;
    OpenSettings(w);
    SettingsPanel& panel = Panel(w);
    // Headless: no window to switch.
    EXPECT_FALSE(panel.FullScreenButton->Interactable());
    EXPECT_EQ(TextOf(panel.FullScreenValue), "OFF");
    w.ui().CloseDialogImmediately();

    // These two stand in for the window: windowFull is the state it reports, and asked records
    // each request in order. A request does not change windowFull by itself; the test does that by
    // hand, as a window would a little later.
    bool windowFull = false;
    std::vector<bool> asked;
    FullScreenSwitch& fullScreen = w.world().GetOrAddSystem<FullScreenSwitch>();
    fullScreen.IsOn = [&] { return windowFull; };
    fullScreen.Set = [&](bool on) { asked.push_back(on); };
    // The panel was closed above and is opened again now that the switch has its two functions,
    // which is what makes the button usable.
    OpenSettings(w);
    ASSERT_TRUE(panel.FullScreenButton->Interactable());
    w.Click("Settings Full Screen");
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_EQ(TextOf(panel.FullScreenValue), "ON")
        << "what is asked shows until the window makes it";
    // The window makes it between frames; then leaving it again is asked once a press.
    windowFull = true;
    // Settles the request now that the window has followed it, so the next press starts from the
    // window's real state, full, and asks for false.
    fullScreen.Settle();
    w.Click("Settings Full Screen");
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    // The window's own key (F11) changed it meanwhile: the panel shows the window.
    fullScreen.Settle();
    windowFull = true;
    // The panel needs a frame to pick up a change that did not come from its own button.
    w.Step();
    EXPECT_EQ(TextOf(panel.FullScreenValue), "ON");
}

TEST(SettingsPanelTest, ThePauseScreenOpensTheSettingsAndGetsThemBack) {
    ScreensWorld w;
    w.StartRun(GameMode::Classic);
    w.ui().ShowPause();
    w.StepSeconds(1.2);
    w.Click("Pause Settings");
    ASSERT_TRUE(Shown(w.dialogs().SettingsDialog));
    EXPECT_EQ(w.controller().CurrentState, GameState::InPause) << "play stays paused";
    w.StepSeconds(POPPED);
    w.Click("Settings Sounds Up");
    // Escape closes the settings, not the pause screen under them.
    w.input().Back();
    // Two frames carry the key through and the 0.4 s cover the closing, so the checks see the
    // state after the dialog has gone.
    w.Step(2);
    w.StepSeconds(0.4);
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
    EXPECT_TRUE(Shown(w.ui().Pause.PauseUIRoot));
    EXPECT_EQ(w.controller().CurrentState, GameState::InPause);
}

// Every file of the cloud folder with its bytes.
std::map<std::filesystem::path, std::string> CloudFiles() {
    // Keyed by path with the whole content as the value, so comparing two of these maps reveals a
    // file that was added, removed or altered. A folder that does not exist yet gives an empty
    // map.
    std::map<std::filesystem::path, std::string> files;
    const std::filesystem::path dir = GameEnvironment::Get().settings().CloudDir();
    if (!std::filesystem::exists(dir)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path()] = bytes.str();
        }
    }
    return files;
}

// The progress record in the newest cloud version (its body follows a header line).
std::optional<SavedData> NewestCloudRecord() {
    // Stays empty when no file can be read as a record. Files with another extension, without a
    // line break or with a body that does not parse are passed over.
    std::optional<SavedData> newest;
    std::filesystem::file_time_type newestTime{};
    for (const auto& [path, bytes] : CloudFiles()) {
        const std::size_t body = bytes.find('\n');
        if (path.extension() != ".hrsave" || body == std::string::npos) {
            continue;
        }
        // The text after the first line break is the record. With equal write times the later path
        // wins, because the comparison is >= and the map is walked in path order.
        if (std::optional<SavedData> d = SavedData::FromJson(bytes.substr(body + 1));
            d && (!newest || std::filesystem::last_write_time(path) >= newestTime)) {
            newest = d;
            newestTime = std::filesystem::last_write_time(path);
        }
    }
    return newest;
}

class ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameServices& s = *GameServices::Instance();
        // 900 coins less 500 for the mode and 100 for the skin leave the 300 that the tests
        // expect.
        s.SaveUserCoins(900);
        s.UnlockMode(2, 500);
        s.AddOwnedSkin("3", 100);
        GameEnvironment::Get().preferences().SetInt("latestSkin", 3);
        // The wait comes before the snapshots below. An upload still under way would otherwise
        // change the cloud folder later and look like an effect of the reset.
        ASSERT_TRUE(w.StepUntil(
            [] {
                const std::optional<SavedData> cloud = NewestCloudRecord();
                return cloud && cloud->UserCoins == 300 && cloud->SkinsOwned == "0|3";
            },
            60))
            << "the progress is in the cloud copy";
        // Kept as text, not as a parsed record, so the later comparisons notice any change in what
        // is stored.
        oldRecord = *GameEnvironment::Get().saves().LoadAsText(GameServices::SAVE_KEY);
        cloudBefore = CloudFiles();
        OpenSettings(w);
    }
    static GameWorld::Options Online() {
        GameWorld::Options o;
        o.online = true;
        return o;
    }
    // Nothing of the progress has changed, here or in the cloud.
    void ExpectUntouched() {
        // Ten frames give a save or an upload started by mistake the chance to show before the
        // comparison.
        w.Step(10);
        EXPECT_EQ(GameEnvironment::Get().saves().LoadAsText(GameServices::SAVE_KEY), oldRecord);
        EXPECT_EQ(CloudFiles(), cloudBefore) << "the cloud copy waits for the last confirmation";
        EXPECT_EQ(w.controller().MyCoins(), 300);
    }
    ScreensWorld w{Online()};
    std::string oldRecord;
    std::map<std::filesystem::path, std::string> cloudBefore;
};

// Walks both ways out: the first question is left by its close button, the second by Escape. Each
// must return to the settings and leave the record, the cloud files and the coins as they were.
TEST_F(ResetTest, EitherQuestionsCancelLeadsBackToTheSettingsWithNothingChanged) {
    PopUpDialogController& d = w.dialogs();
    w.Click("Settings Reset");
    ASSERT_TRUE(Shown(d.ResetProgressDialog));
    EXPECT_FALSE(Shown(d.SettingsDialog));
    w.StepSeconds(POPPED);
    w.Click("Reset Progress Dialog Close");
    EXPECT_TRUE(Shown(d.SettingsDialog));
    ExpectUntouched();

    // The settings pop in again after a cancel, so they need the same wait before they take a
    // press.
    w.StepSeconds(POPPED);
    w.Click("Settings Reset");
    w.StepSeconds(POPPED);
    w.Click("Reset Progress Dialog Confirm");
    ASSERT_TRUE(Shown(d.ResetProgressAgainDialog));
    ExpectUntouched();
    // Escape is the second question's cancel.
    w.StepSeconds(POPPED);
    w.input().Back();
    w.Step(2);
    EXPECT_TRUE(Shown(d.SettingsDialog));
    EXPECT_FALSE(Shown(d.ResetProgressAgainDialog));
    ExpectUntouched();
}

TEST_F(ResetTest, TheSecondConfirmKeepsTheOldRecordAsideAndReplacesTheCloudCopy) {
    w.Click("Settings Reset");
    w.StepSeconds(POPPED);
    w.Click("Reset Progress Dialog Confirm");
    // A second press while the next question pops in does not reach it.
    w.Click("Reset Progress Again Dialog Confirm");
    ExpectUntouched();
    w.StepSeconds(POPPED);
    // The moment of the reset held still, so its dated key is known.
    const Application::TimePoint at = Application::Now();
    Application::SetClock([at] { return at; });
    w.Click("Reset Progress Again Dialog Confirm");
    const std::string key = GameServices::ResetCopyKey();
    Application::SetClock({});
    w.WaitForReload();

    // The old record is kept under a dated key.
    const std::tm day = Application::ToLocal(at);
    char date[48];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions: 100 and 0 print as
    // 200001, with the day after them.
    std::snprintf(date, sizeof(date), "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1,
                  day.tm_mday);
    // The dot is escaped so that it matches only a dot. The key must have the day and then exactly
    // ten more digits, as regex_match takes the whole string.
    EXPECT_TRUE(std::regex_match(
        key, std::regex(std::string(R"(PlayerSavedData\.reset-)") + date + R"(\d{10})")))
        << key;
    EXPECT_EQ(GameEnvironment::Get().saves().LoadAsText(key), oldRecord);

    // A fresh record here and, once written, in the cloud.
    GameServices& s = *GameServices::Instance();
    EXPECT_EQ(s.GetUserCoins(), 0);
    EXPECT_EQ(s.GetActiveModes(), std::vector<std::string>{"0"});
    EXPECT_FALSE(s.GetSkinsOwnedStatus("3"));
    EXPECT_EQ(s.GetBestClassicScore(), 0);
    EXPECT_EQ(Preference("latestSkin"), 0) << "the free look is back on";
    // The time stamp ties the cloud copy to this very record. Checking for no progress alone could
    // be met by some other empty record, and the stamp alone would not show that the body is
    // fresh.
    const std::string stamp = s.MySavedData.TimeStamp;
    EXPECT_TRUE(w.StepUntil(
        [&] {
            const std::optional<SavedData> cloud = NewestCloudRecord();
            return cloud && cloud->TimeStamp == stamp && !cloud->HasProgress();
        },
        60))
        << "the cloud copy is the fresh record";

    // The home screen, with its locked modes and the notice.
    EXPECT_EQ(w.ui().CurrentScreen(), UIController::Screen::Home);
    EXPECT_FALSE(Shown(w.ui().Home.ProModeActiveButton));
    EXPECT_TRUE(Shown(w.dialogs().GenericDialog));
    EXPECT_EQ(TextOf(w.dialogs().GenericDialogMessage), SettingsPanel::RESET_NOTICE);
}

TEST_F(ResetTest, ARecordThatCannotBeKeptAsideIsNotReset) {
    // The database takes no copy of the record (a full disk would do the same).
    ASSERT_TRUE(GameEnvironment::Get().database().Write(
        "CREATE TEMP TRIGGER refuse_copies BEFORE INSERT ON saves "
        "WHEN NEW.key LIKE 'PlayerSavedData.reset-%' BEGIN SELECT RAISE(ABORT, 'full'); END",
        {}));
    w.Click("Settings Reset");
    w.StepSeconds(POPPED);
    w.Click("Reset Progress Dialog Confirm");
    w.StepSeconds(POPPED);
    w.Click("Reset Progress Again Dialog Confirm");
    // The copy has to succeed before anything is cleared. With the copy refused, the record, the
    // cloud files and the coins must all be as before, and the player is told so in a dialog.
    ExpectUntouched();
    EXPECT_EQ(w.ui().CurrentScreen(), UIController::Screen::Home) << "no reload";
    EXPECT_TRUE(Shown(w.dialogs().GenericDialog));
    EXPECT_EQ(TextOf(w.dialogs().GenericDialogMessage), SettingsPanel::RESET_REFUSED);
}

TEST_F(ResetTest, AResetFromThePauseScreenEndsTheRun) {
    // The fixture leaves the settings open over the home screen; they are closed so that the run
    // can start and the panel be opened from the pause screen.
    w.ui().CloseDialogImmediately();
    w.StartRun(GameMode::Classic);
    w.ui().ShowPause();
    w.StepSeconds(1.2);
    w.Click("Pause Settings");
    w.StepSeconds(POPPED);
    w.Click("Settings Reset");
    w.StepSeconds(POPPED);
    // Enter is the safe answer to a question that cannot be taken back: it takes a click.
    w.input().PressKey(Key::Enter);
    w.Step(2);
    // Enter has cancelled the first question: neither question is showing, and the settings are
    // back for the next click on their reset button.
    EXPECT_FALSE(Shown(w.dialogs().ResetProgressAgainDialog));
    EXPECT_FALSE(Shown(w.dialogs().ResetProgressDialog));
    w.StepSeconds(POPPED);
    w.Click("Settings Reset");
    w.StepSeconds(POPPED);
    w.Click("Reset Progress Dialog Confirm");
    w.StepSeconds(POPPED);
    ASSERT_TRUE(Shown(w.dialogs().ResetProgressAgainDialog));
    w.Click("Reset Progress Again Dialog Confirm");
    w.Step(2);
    w.WaitForReload();
    // The run was paused when the reset was confirmed. The reload must end in the home state, with
    // no run left to resume.
    EXPECT_EQ(w.controller().CurrentState, GameState::Home);
    EXPECT_EQ(GameServices::Instance()->GetUserCoins(), 0);
}

}  // namespace
}  // namespace hr::test
