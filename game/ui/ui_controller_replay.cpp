/*
 * Finds a replay, either the session's last run or a mode's stored best, and passes it to
 * WatchReplay, which sets the restart fields, gives the replay to the session and reloads scene 0.
 * With nothing to play, a message shows and the scene stays.
 */
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/core/replay_session.h"
#include "game/ui/ui_controller.h"

namespace hr {

void UIController::ReplayLastRun() {
    const ReplaySession* session = ReplaySession::Current();
    if (session == nullptr || !session->LastRun()) {
        ShowMessage("NO RUN TO REPLAY");
        return;
    }
    WatchReplay(*session->LastRun());
}

void UIController::WatchBestRun(GameMode mode) {
    const ReplaySession* session = ReplaySession::Current();
    if (session == nullptr || session->Store() == nullptr) {
        ShowMessage("NO BEST RUN KEPT YET");
        return;
    }
    const ReplayRead read = ReadReplayFile(session->Store()->BestOf(static_cast<int>(mode)));
    // Any read error gives the player the same message; its text goes only to the log.
    if (!read.error.empty()) {
        Log::Info("no best run to watch: " + read.error);
        ShowMessage("NO BEST RUN KEPT YET");
        return;
    }
    WatchReplay(read.replay);
}

void UIController::WatchReplay(Replay replay) {
    World& world = gameObject().world();
    GameController& gc = GameController::Get();
    // The replay starts on a fresh scene that starts its mode's run at once, as a restart does.
    gc.IsRestartingGame = true;
    // Read here because replay is moved from below.
    gc.RestartGameID = replay.mode;
    ReplaySession& session = ReplaySession::Of(world);
    // Leaving clears the restart flag before loading, so scene 0 is not asked for another run. The
    // lambda captures the world, not this controller, so it does not rely on the controller
    // outliving the load.
    session.OnLeave = [&world] {
        ReplaySession::Of(world).Stop();
        if (GameController* controller = GameController::Instance()) {
            controller->IsRestartingGame = false;
        }
        world.LoadScene(0);
    };
    session.Play(std::move(replay));
    world.LoadScene(0);
}

}  // namespace hr
