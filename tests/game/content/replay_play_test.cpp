// The replay files of tests/data/replays (made by scripts/make-test-replays) played through the
// whole game: the scene, the screens, the engines, the offer. Each holds taps at chosen frames
// that stop the floor at known places; the drops they make are checked on the floors left.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/content/launch.h"
#include "game/core/game_controller.h"
#include "game/core/replay_session.h"
#include "game/core/stack_original.h"
#include "tests/game/game_harness.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

Replay Load(const std::string& name) {
    const ReplayRead read =
        ReadReplayFile(std::filesystem::path(HIGHRISE_TEST_DATA) / "replays" / name);
    EXPECT_EQ(read.error, "") << name;
    return read.replay;
}

// A headless game launched with `replay`, played to its last frame.
class ReplayedRun : public GameWorld {
public:
    explicit ReplayedRun(const Replay& replay) : GameWorld(WithReplay(replay)) {
        ReplaySession& session = ReplaySession::Of(world());
        while (!session.AtEnd()) {
            world().Step(session.FrameTime(1.0f / 60.0f));
        }
    }
    // The floor in ring slot `ring` of the engine that played.
    Transform& Floor(int ring) {
        return ActiveEngine()->theStack.at(static_cast<std::size_t>(ring)).Get()->transform();
    }

private:
    static Options WithReplay(const Replay& replay) {
        Options o;
        o.launch.replay = replay;
        o.startRun = true;
        return o;
    }
};

void ExpectScale(const Transform& floor, glm::vec3 scale) {
    ExpectVec(floor.LocalScale(), scale, 1e-3f);
}

TEST(ReplayedRuns, EndWithTheFiguresTheyRecord) {
    for (const char* name :
         {"classic_cut.hrr", "classic_second_chance.hrr", "pro_whole.hrr", "timer_time_up.hrr"}) {
        SCOPED_TRACE(name);
        const Replay replay = Load(name);
        ReplayedRun run(replay);
        EXPECT_EQ(run.controller().CurrentScore(), replay.score);
        EXPECT_EQ(run.controller().CurrentCoins, replay.coins);
        EXPECT_EQ(run.controller().CurrentState, GameState::EndGame);
        EXPECT_EQ(static_cast<int>(run.controller().CurrentGameMode), replay.mode);
        // Watching pays nothing and stores no best score.
        EXPECT_EQ(run.controller().MyCoins(), 0);
        EXPECT_EQ(run.controller().CurrentBestScore(), 0);
    }
}

TEST(ReplayedRuns, ClassicCutAtOneLeavesAFloorTwoAndAHalfWide) {
    ReplayedRun run(Load("classic_cut.hrr"));
    // Child 13 slid first: stopped at x = 1.0, cut by 1.0 and moved to the overlap's middle.
    ExpectScale(run.Floor(13), {2.5f, 1.0f, 3.5f});
    ExpectVec(run.Floor(13).LocalPosition(), {0.5f, 0.8f, 0.0f}, 1e-3f);
    // The next one slid along Z with x fixed at 0.5 and landed perfectly: no cut.
    ExpectScale(run.Floor(12), {2.5f, 1.0f, 3.5f});
    ExpectVec(run.Floor(12).LocalPosition(), {0.5f, 1.6f, 0.0f}, 1e-3f);
    EXPECT_EQ(run.classic().SecondChanceCount, 1);  // the offer ran out untaken
}

TEST(ReplayedRuns, SecondChanceBringsBothFloorsBackSquare) {
    ReplayedRun run(Load("classic_second_chance.hrr"));
    EXPECT_EQ(run.classic().SecondChanceCount, 0);
    // The floor missed 2.0 wide and 1.2 deep came back 2.0 x 2.0, as did the top floor.
    ExpectScale(run.Floor(12), {2.0f, 1.0f, 2.0f});
    ExpectScale(run.Floor(11), {2.0f, 1.0f, 2.0f});
    EXPECT_EQ(run.controller().CurrentScore(), 2);
}

TEST(ReplayedRuns, ProPlacesNearDropsWholeAndInLine) {
    ReplayedRun run(Load("pro_whole.hrr"));
    ExpectScale(run.Floor(13), {3.5f, 1.0f, 3.5f});
    ExpectVec(run.Floor(13).LocalPosition(), {0.0f, 0.8f, 0.0f}, 1e-4f);
    ExpectScale(run.Floor(12), {3.5f, 1.0f, 3.5f});
    ExpectVec(run.Floor(12).LocalPosition(), {0.0f, 1.6f, 0.0f}, 1e-4f);
    EXPECT_EQ(run.controller().CurrentCombo(), 2);  // every floor placed was perfect
    EXPECT_EQ(run.controller().CurrentCoins, 1 + 11);
}

TEST(ReplayedRuns, TimerRunsOutWhileTheThirdFloorSlides) {
    ReplayedRun run(Load("timer_time_up.hrr"));
    // The floor that slid when the time was up fell without being dropped, down to the catcher
    // below the scene, which removed it; the two placed floors stand.
    EXPECT_EQ(ActiveEngine()->theStack.at(11).Get(), nullptr);
    EXPECT_NE(ActiveEngine()->theStack.at(12).Get(), nullptr);
    EXPECT_EQ(run.controller().CurrentState, GameState::EndGame);
    EXPECT_EQ(run.controller().CurrentScore(), 2);
}

}  // namespace
}  // namespace hr::test
