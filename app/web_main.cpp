// The browser build's entry: the saves come in from IndexedDB first, then the game runs in
// the page's frame loop. The page (app/web/index.html) persists the saves after each write and
// when it is hidden (app/web/page.js).
#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/web_window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/content/game_setup.h"
#include "game/core/replay_session.h"
#include "game/services/game_environment.h"
#include "game/ui/focus_navigator.h"

namespace {

// Where the page keeps the saves: the IndexedDB-backed folder the page mounts.
constexpr const char* SAVE_DIR = "/highrise";

// The running game; it lives as long as the page.
struct Game {
    std::unique_ptr<hr::GameEnvironment> env;
    std::unique_ptr<hr::World> world;
    std::unique_ptr<hr::WebWindow> window;
};
std::unique_ptr<Game> g_game;
std::string g_answer;

EM_JS(void, ShowProblem, (const char* text), {
    const status = document.getElementById("status");
    if (status) {
        status.textContent = UTF8ToString(text);
        status.hidden = false;
    }
});

// The page's part: mounts IndexedDB at `dir`, reads it in, then calls hr_web_start.
EM_JS(void, MountSaves, (const char* dir), { Module.highriseMountSaves(UTF8ToString(dir)); });

EM_JS(void, MarkFirstFrame, (), {
    if (typeof Module.onFirstFrame == "function") {
        Module.onFirstFrame();
    }
});

EM_JS(void, MarkHomeFrame, (), {
    if (typeof Module.onHomeFrame == "function") {
        Module.onHomeFrame();
    }
});

nlohmann::ordered_json OrNull(const auto& v) {
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

}  // namespace

extern "C" {

// Starts the game once the saves are in (the page calls it when IndexedDB has been read).
EMSCRIPTEN_KEEPALIVE void hr_web_start(int savesLoaded) {
    if (g_game) {
        return;
    }
    if (savesLoaded == 0) {
        hr::Log::Warning("the saved progress could not be read from the browser; starting afresh");
    }
    auto game = std::make_unique<Game>();
    try {
        hr::GameEnvironment::Options options;
        options.dataDir = SAVE_DIR;
        // No threads in the page: file work runs as steps of the next frames.
        options.jobs = hr::JobMode::FrameSteps;
        game->env = hr::GameEnvironment::Create(options);
        game->world = std::make_unique<hr::World>();
        std::string error;
        game->window = hr::WebWindow::Open(error);
        if (!game->window) {
            hr::Log::Error("Highrise cannot draw in this browser: " + error);
            ShowProblem(("Highrise cannot draw in this browser: " + error).c_str());
            return;
        }
        hr::SetUpGame(*game->world, hr::LaunchOptions{{}, {}, true, hr::MusicLoading::InSteps});
        game->world->LoadSceneNow(0);
        game->window->Attach(*game->world);
    } catch (const std::exception& e) {
        hr::Log::Error(std::string("Highrise could not start: ") + e.what());
        ShowProblem((std::string("Highrise could not start: ") + e.what()).c_str());
        return;
    } catch (...) {
        hr::Log::Error("Highrise could not start: an unknown error");
        ShowProblem("Highrise could not start: an unknown error");
        return;
    }
    g_game = std::move(game);
    hr::RunInBrowser(*g_game->world, *g_game->window,
                     [frames = 0, home = false](hr::World& world) mutable {
                         if (++frames == 1) {
                             MarkFirstFrame();
                         }
                         if (!home && hr::HomeScreenShown(world)) {
                             home = true;
                             MarkHomeFrame();
                         }
                     });
}

// The page is being hidden or left: the file work still queued is done now, so the page can
// store it in IndexedDB while it still may.
EMSCRIPTEN_KEEPALIVE void hr_web_flush() {
    if (g_game) {
        g_game->env->FinishPendingWork(std::chrono::milliseconds(500));
        // The replays of the runs just played are file work too.
        if (hr::ReplaySession* replays = hr::ReplaySession::Current();
            replays != nullptr && replays->Store() != nullptr) {
            replays->Store()->Flush(std::chrono::milliseconds(200));
        }
    }
}

// The run's state as the headless run reports it (mode, state, score, best, coins, balance),
// the drawing buffer's size in pixels (screen), the frames stepped so far (frame) and the name
// of the button with the keyboard's focus (focus, null when none has it), as JSON, for the
// page and its tests.
EMSCRIPTEN_KEEPALIVE const char* hr_web_report() {
    nlohmann::ordered_json line;
    if (g_game) {
        const hr::RunReport r = hr::CollectRunReport(*g_game->world);
        line["mode"] = OrNull(r.mode);
        line["state"] = OrNull(r.state);
        line["score"] = OrNull(r.score);
        line["best"] = OrNull(r.best);
        line["coins"] = OrNull(r.coins);
        line["balance"] = OrNull(r.balance);
        line["screen"] = {g_game->world->ScreenWidth(), g_game->world->ScreenHeight()};
        line["frame"] = g_game->world->Clock().frameCount;
        const hr::FocusNavigator* focus = hr::FocusNavigator::Current();
        const hr::Button* focused = focus != nullptr ? focus->Focused() : nullptr;
        line["focus"] = focused != nullptr ? nlohmann::ordered_json(focused->gameObject().Name())
                                           : nlohmann::ordered_json(nullptr);
    }
    g_answer = line.dump();
    return g_answer.c_str();
}

// Where a shown label with exactly this text is, as the centre of its rectangle in CSS pixels
// of the canvas ({"x":..,"y":..}), or null: lets the page's tests press buttons by their words.
EMSCRIPTEN_KEEPALIVE const char* hr_web_locate(const char* text) {
    nlohmann::ordered_json found(nullptr);
    if (g_game && text != nullptr) {
        hr::World& world = *g_game->world;
        const double ratio = emscripten_get_device_pixel_ratio();
        for (hr::GameObject* o : world.Objects()) {
            const auto* label = o->GetComponent<hr::Label>();
            const auto* rect = o->GetComponent<hr::RectTransform>();
            if (label == nullptr || rect == nullptr || !o->ActiveInHierarchy() ||
                label->Text() != text) {
                continue;
            }
            const glm::vec2 screen = hr::Canvas::CanvasToScreen(rect->LaidOutWorldRect().Center());
            found = {{"x", screen.x / ratio},
                     {"y", (static_cast<float>(world.ScreenHeight()) - screen.y) / ratio}};
            break;
        }
    }
    g_answer = found.dump();
    return g_answer.c_str();
}

}  // extern "C"

int main() {
    // The saves folder is IndexedDB's; the game starts once its files are read in.
    MountSaves(SAVE_DIR);
    return 0;
}
