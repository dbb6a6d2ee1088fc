// The boot, home, in-game and pause screens drawn in a real 540 x 960 window. Each picture is
// kept as screens_<name>.png in the build folder.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/settings.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/content/ui_style.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/scenery/cam_follow.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/leaderboard_screen.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"
#include "tests/game/game_window.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

using Rgba = glm::u8vec4;

// Scales 0..1 channels to bytes. The clamp comes first so nothing wraps, and the added half makes
// the cut to an integer round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which
// is cut to 255.
Rgba ToRgba(glm::vec4 c) {
    return Rgba(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The rectangle is in canvas units, not pixels; Count converts its corners itself. The object must
// carry a RectTransform, as the pointer is used unchecked.
UiRect RectOf(const GameObject& object) {
    return object.GetComponent<RectTransform>()->WorldRect();
}

// Each test gets its own world and a window of 540 x 960 that draws it. A test that needs another
// size calls Open again, which swaps the window and leaves the world as it is.
class ScreensWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Open(540, 960); }
    void Open(int width, int height) {
        // The old window goes first. Without this, make_unique would build the new one while the
        // old one is still alive, since the assignment frees the old one last.
        window.reset();
        window = std::make_unique<GameWindow>(w, width, height);
        ASSERT_TRUE(window->Ok()) << window->Error();
    }
    void TearDown() override { window.reset(); }

    // Draws `frames` frames and keeps the last one.
    TexturePtr Shoot(const std::string& name, int frames = 2) {
        // Frames can hand back an empty pointer. That is recorded as a failure here and the
        // pointer is still returned, so callers that go on to read pixels assert on it themselves.
        TexturePtr shot = window->Frames(frames);
        EXPECT_TRUE(shot);
        if (shot) {
            EXPECT_TRUE(SaveShot(*shot, "screens_" + name + ".png"));
        }
        return shot;
    }
    // Turns seconds into whole frames at 60 a second. The added half rounds to nearest, so 3.0 /
    // 60.0 gives 3 frames even if the product lands just under 3, and 0.5 gives 30.
    void Run(double seconds) { window->Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // How many pixels inside the rectangle are near `color`.
    static int Count(const Texture2D& shot, const UiRect& rect, Rgba color, int tolerance = 24) {
        // The corners are cut to whole pixels and the upper one is left out, so rectangles that
        // share an edge do not count the same pixel twice. The result is in screen pixels and
        // therefore grows with the square of the canvas scale.
        const glm::ivec2 lo = glm::ivec2(Canvas::CanvasToScreen(rect.min));
        const glm::ivec2 hi = glm::ivec2(Canvas::CanvasToScreen(rect.Max()));
        int n = 0;
        for (int y = lo.y; y < hi.y; ++y) {
            for (int x = lo.x; x < hi.x; ++x) {
                n += Near(shot.GetPixel(x, y), color, tolerance) ? 1 : 0;
            }
        }
        return n;
    }
    // A button's face colour, sampled inside it but clear of its caption.
    static void ExpectFace(const Texture2D& shot, const GameObject& button, glm::vec4 color) {
        const UiRect r = RectOf(button);
        // The point lies 14 canvas units in from the left edge at mid-height, so it follows the
        // button at whatever scale the window has.
        const glm::vec2 p{r.min.x + 14.0f, r.Center().y};
        EXPECT_TRUE(Near(At(shot, p), ToRgba(color), 10))
            << button.Name() << ": " << glm::ivec4(At(shot, p)).r << ","
            << glm::ivec4(At(shot, p)).g << "," << glm::ivec4(At(shot, p)).b;
    }

    ScreensWorld w;
    std::unique_ptr<GameWindow> window;  // goes before the world it draws
};

const Rgba WHITE(255, 255, 255, 255);
const Rgba COIN(255, 200, 40, 255);

TEST_F(ScreensWindowTest, BootAndHome) {
    GameController& gc = w.controller();
    // The fixture's world is already past the boot, so the flag goes up before the scene is loaded
    // again; the new scene then starts on its boot screen.
    gc.IsOnAppBoot = true;
    w.world().LoadScene(0);
    Run(0.5);
    // Taken after the load and its frames, because a reload brings a new UIController. The same
    // reference then serves the rest of the test, which loads no further scene.
    UIController& ui = w.ui();
    ASSERT_TRUE(Shown(ui.Boot.BootloaderRoot));
    TexturePtr boot = Shoot("boot");
    ASSERT_TRUE(boot);
    EXPECT_TRUE(Near(At(*boot, {20.0f, 20.0f}), Rgba(84, 158, 237, 255), 6)) << "the boot sky";
    EXPECT_GT(Count(*boot, RectOf(ui.Boot.BootloaderText->gameObject()), WHITE), 150)
        << "the loading text";
    EXPECT_GT(Count(*boot, RectOf(ui.Boot.BootloaderRoot->transform().Find("Title")->gameObject()),
                    Rgba(255, 210, 63, 255)),
              2000)
        << "the title's second line";

    // Raised by hand in place of a finished load; the boot screen waits for this event. The 1.2 s
    // that follow cover its closing, which the next assertion checks before the home screen is
    // drawn.
    GameServices::OnBootDataLoaded.Raise();
    Run(1.2);
    ASSERT_FALSE(Shown(ui.Boot.BootloaderRoot));
    TexturePtr home = Shoot("home");
    ASSERT_TRUE(home);
    EXPECT_GT(Count(*home, RectOf(ui.Home.HomeTitle->gameObject()), WHITE), 4000) << "HIGH";
    EXPECT_GT(Count(*home, RectOf(ui.Home.HomeTitle->gameObject()), Rgba(255, 210, 63, 255)), 4000)
        << "RISE";
    ExpectFace(*home, *w.world().Find("CLASSIC Mode"), UiStyle::PRIMARY);
    // Flip and Timer are not affordable yet, so they wear the muted colour. The same Flip button
    // is sampled again further down, once there are coins.
    ExpectFace(*home, *ui.Home.FlipModeInActiveButton, UiStyle::MUTED);
    ExpectFace(*home, *ui.Home.TimerModeInActiveButton, UiStyle::MUTED);
    EXPECT_GT(Count(*home, RectOf(*w.world().Find("CLASSIC Mode")), WHITE), 300) << "its caption";
    EXPECT_GT(Count(*home, RectOf(ui.Home.HomeCoins->gameObject()), COIN), 300) << "the coin icon";
    EXPECT_GT(Count(*home, RectOf(ui.Home.HomeCoins->gameObject()), WHITE), 100) << "the balance";
    EXPECT_TRUE(
        Near(At(*home, RectOf(ui.Home.HomeAudioToggle->gameObject()).min + glm::vec2(12, 46)),
             ToRgba(UiStyle::PRIMARY), 10))
        << "the sound switch, on";
    EXPECT_GT(Count(*home, RectOf(ui.Home.VersionCode->gameObject()), WHITE), 150) << "the version";
    // These buttons differ in how much of their look is white and how much is coin yellow, so the
    // two counts are added and one limit serves all four.
    for (const char* name : {"Shop", "Leaderboard", "Achievements", "Free Coins"}) {
        const UiRect r = RectOf(*w.world().Find(name));
        EXPECT_GT(Count(*home, r, WHITE, 40) + Count(*home, r, COIN, 30), 200) << name;
    }

    // The local platform's achievement screen over the home screen.
    LeaderboardScreen& platform =
        *w.world().Find("Platform Screens")->GetComponent<LeaderboardScreen>();
    platform.ShowAchievements();
    Run(0.2);
    TexturePtr list = Shoot("achievements");
    ASSERT_TRUE(list);
    EXPECT_GT(Count(*list, RectOf(platform.Title->gameObject()), ToRgba(UiStyle::TEXT_DARK), 30),
              300)
        << "the heading";
    const UiRect rows = RectOf(platform.Rows->transform().Parent()->gameObject());  // the window
    EXPECT_GT(Count(*list, rows, ToRgba(UiStyle::TEXT_DARK), 30), 3000) << "the names";
    EXPECT_GT(Count(*list, rows, ToRgba(UiStyle::PANEL_LINE), 4), 20000) << "the row backs";

    // A board with the player's own score: its tab filled, the row in its own tint.
    platform.Close();
    // The score is stored before the board is opened, so the board has the player's own row to
    // show. LeaderboardNames()[0] is the board behind the first tab, which is why TabLooks[0] is
    // expected to be filled below.
    GameServices::Instance()->SetBestClassicScore(17);
    Run(0.1);
    platform.ShowLeaderboard(
        GameEnvironment::Get().settings().PlatformId(LeaderboardScreen::LeaderboardNames()[0]));
    Run(0.2);
    TexturePtr board = Shoot("leaderboard");
    ASSERT_TRUE(board);
    ASSERT_EQ(platform.TabLooks.size(), 4u);
    EXPECT_GT(
        Count(*board, RectOf(platform.TabLooks[0]->gameObject()), ToRgba(UiStyle::PRIMARY), 10),
        3000)
        << "the selected tab";
    // An upper limit instead of zero leaves room for a few stray pixels near the selected colour,
    // while a filled tab would pass 3000.
    EXPECT_LT(
        Count(*board, RectOf(platform.TabLooks[2]->gameObject()), ToRgba(UiStyle::PRIMARY), 10),
        300)
        << "a tab not selected";
    platform.Close();

    // With coins for Flip: its button in its own colour, the others still grey.
    w.controller().SetMyCoins(300);
    // The test refreshes the buttons itself after setting the coins. A balance of 300 is enough
    // for Flip but not for Pro, so one picture shows both looks.
    ui.RefreshModeButtons();
    TexturePtr ready = Shoot("home_affordable");
    ASSERT_TRUE(ready);
    ExpectFace(*ready, *ui.Home.FlipModeInActiveButton, UiStyle::SUCCESS);
    ExpectFace(*ready, *ui.Home.ProModeInActiveButton, UiStyle::MUTED);

    // The shop: the skin the player owns says so instead of a price.
    ui.ShowSkinShop();
    Run(1.5);
    // This picture is kept for looking at; the only checks are Shoot's own, that a frame came back
    // and that it was saved.
    Shoot("shop");
}

TEST_F(ScreensWindowTest, InGameAndPause) {
    UIController& ui = w.ui();
    ui.CameraManager->SkipIntro();  // as a restart does
    StackEngine& timer = w.StartRun(GameMode::Timer);
    Run(0.3);
    for (int i = 0; i < 3; ++i) {  // three perfect drops: a score, coins and a combo
        // StartRun holds the floor still, so placing it at the last tile's coordinate makes the
        // drop exact. The axis is read again on each pass because it can change from one floor to
        // the next.
        PutAt(timer, timer.isMoveOnX ? timer.lastTilePosition.x : timer.lastTilePosition.z);
        w.TapPlayArea();
        Run(3.0 / 60.0);
    }
    Run(1.0);
    TexturePtr hud = Shoot("in_game");
    ASSERT_TRUE(hud);
    EXPECT_EQ(TextOf(ui.InGame.InGameScore), "3");
    EXPECT_GT(Count(*hud, RectOf(ui.InGame.InGameScore->gameObject()), WHITE), 1500) << "the score";
    EXPECT_GT(Count(*hud, RectOf(ui.InGame.InGameBestScore->gameObject()), WHITE), 150) << "best";
    EXPECT_GT(Count(*hud, RectOf(ui.InGame.InGameCoins->gameObject()), COIN), 300) << "coin icon";
    EXPECT_GT(Count(*hud, RectOf(ui.InGame.InGameTimerLabel->gameObject()), WHITE), 200) << "clock";
    EXPECT_GT(
        Count(*hud, RectOf(ui.InGame.InGameTimerBar->gameObject()), Rgba(71, 71, 71, 255), 12),
        2000)
        << "the time bar";
    EXPECT_GT(Count(*hud, RectOf(*ui.InGame.InGamePauseButton), WHITE), 200) << "the pause icon";

    ui.ShowPause();
    Run(1.1);
    TexturePtr pause = Shoot("pause");
    ASSERT_TRUE(pause);
    const UiRect banner = RectOf(*ui.Pause.PauseBanner);
    // Sampled 20 units in from the left edge at mid-height, on the banner's plain part and away
    // from the word counted below.
    EXPECT_TRUE(Near(At(*pause, banner.min + glm::vec2(20.0f, banner.size.y * 0.5f)),
                     ToRgba(UiStyle::BANNER), 10))
        << "the banner";
    EXPECT_GT(Count(*pause, banner, WHITE), 1000) << "PAUSED";
    ExpectFace(*pause, *w.world().Find("Resume"), UiStyle::SUCCESS);
    ExpectFace(*pause, *w.world().Find("Restart"), UiStyle::PRIMARY);
    ExpectFace(*pause, *w.world().Find("Home"), UiStyle::VIOLET);
    for (const char* name : {"Resume", "Restart", "Home"}) {
        EXPECT_GT(Count(*pause, RectOf(*w.world().Find(name)), WHITE, 40), 300) << name;
    }

    ui.UnPause();
    // Half a second and the two frames of Shoot come to about 0.53 s, so the countdown is still on
    // its first number when the picture is taken.
    Run(0.5);
    TexturePtr countdown = Shoot("resume_countdown");
    ASSERT_TRUE(countdown);
    EXPECT_EQ(TextOf(ui.Pause.UnPauseTimer), "3");
    EXPECT_GT(Count(*countdown, RectOf(ui.Pause.UnPauseTimer->gameObject()), WHITE), 3000)
        << "the big 3";
}

// Time's up in a Timer run: the clock's "0", the empty bar and the banner under them.
TEST_F(ScreensWindowTest, TimesUp) {
    UIController& ui = w.ui();
    ui.CameraManager->SkipIntro();
    w.StartRun(GameMode::Timer);
    Run(0.3);
    // 0.01 s is less than one frame of about 0.0167 s, so the clock runs out at once. The 20
    // frames of the picture, a third of a second, then give the banner time to come in.
    ui.GameTime = 0.01f;
    TexturePtr shot = Shoot("times_up", 20);
    ASSERT_TRUE(shot);
    ASSERT_EQ(TextOf(ui.InGame.InGameTimerLabel), "0");
    EXPECT_GT(Count(*shot, RectOf(ui.InGame.InGameTimerLabel->gameObject()), WHITE), 150)
        << "the clock's 0 shows";
    const UiRect banner = RectOf(*ui.InGame.IG_TimesUpLabel);
    EXPECT_TRUE(Near(At(*shot, banner.min + glm::vec2(20.0f, banner.size.y * 0.5f)),
                     ToRgba(UiStyle::DANGER), 12))
        << "the banner";
}

// A combo pop-up at its fullest under the Timer clock.
TEST_F(ScreensWindowTest, ComboUnderTheTimerClock) {
    UIController& ui = w.ui();
    ui.CameraManager->SkipIntro();
    StackEngine& timer = w.StartRun(GameMode::Timer);
    Run(0.3);
    for (int i = 0; i < 3; ++i) {
        PutAt(timer, timer.isMoveOnX ? timer.lastTilePosition.x : timer.lastTilePosition.z);
        w.TapPlayArea();
        Run(3.0 / 60.0);
    }
    // Twelve frames on top of the three after the last drop put the picture 0.25 s after it, while
    // the pop-up is large. No pixels are checked; the saved picture is there to be looked at.
    TexturePtr shot = Shoot("combo_timer", 12);
    ASSERT_TRUE(shot);
}

TEST_F(ScreensWindowTest, TheHomeScreenScalesToAFullHdPhone) {
    // SetUp has already opened the small window; this replaces it over the same world, and the
    // frames that follow let the layout take the new size.
    Open(1080, 1920);
    Run(1.2);
    ASSERT_EQ(w.world().ScreenWidth(), 1080);
    UIController& ui = w.ui();
    TexturePtr home = Shoot("home_1080x1920");
    ASSERT_TRUE(home);
    ASSERT_EQ(home->Width(), 1080);
    EXPECT_FLOAT_EQ(Canvas::Scale(), 1.5f);
    ExpectFace(*home, *w.world().Find("CLASSIC Mode"), UiStyle::PRIMARY);
    // The limits are four times those of the 540 x 960 test, 16000 for 4000 and 600 for 150,
    // because twice the width and twice the height cover four times the pixels.
    EXPECT_GT(Count(*home, RectOf(ui.Home.HomeTitle->gameObject()), WHITE), 16000) << "HIGH";
    EXPECT_GT(Count(*home, RectOf(ui.Home.VersionCode->gameObject()), WHITE), 600) << "the version";
}

// Wider than tall, the window still shows sky from edge to edge: the sky's gradient, not a
// strip of the camera's flat clear colour, at both sides.
TEST_F(ScreensWindowTest, TheSkyReachesBothEdgesOfALandscapeWindow) {
    Open(1280, 720);
    Run(1.2);
    TexturePtr home = Shoot("home_1280x720");
    ASSERT_TRUE(home);
    // A tenth of the height in from both ends: rows 72 and 648 of 720.
    const int low = home->Height() / 10;
    const int high = home->Height() - low;
    // Columns 2, 640 and 1277 of 1280: just inside both edges, with the middle for comparison.
    for (int x : {2, home->Width() / 2, home->Width() - 3}) {
        const int lowRed = home->GetPixel(x, low).r;
        const int highRed = home->GetPixel(x, high).r;
        // A flat colour would give the same red in both rows and a difference of 0, so a gap above
        // 20 shows that the gradient reaches this column.
        EXPECT_GT(std::abs(lowRed - highRed), 20)
            << "column " << x << ": " << lowRed << " and " << highRed;
    }
}

}  // namespace
}  // namespace hr::test
