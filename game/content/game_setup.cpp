/*
 * Wires a launch into the world and answers questions about the running game afterwards. Setup
 * first connects the replay session to its input, store and skin hooks, lets a given replay
 * override the launch options, then registers the builder for scene 0, which runs later, at each
 * load of that scene. The query functions only read: run state comes from the global
 * GameController, home screen visibility from the UI controller, and textures from a walk over the
 * world's objects.
 */
#include "game/content/game_setup.h"

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/preference_store.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/game_scene.h"
#include "game/content/launch.h"
#include "game/core/game_controller.h"
#include "game/core/replay_session.h"
#include "game/services/game_environment.h"
#include "game/ui/focus_navigator.h"
#include "game/ui/ui_controller.h"

namespace hr {

void SetUpGame(World& world, const LaunchOptions& given) {
    // A working copy, because a replay rewrites the mode and is moved out below.
    LaunchOptions options = given;
    ReplaySession& replays = ReplaySession::Of(world);
    replays.KeysSteer = [&world] { return FocusNavigator::KeysSteer(world); };
    // Both hooks hold the world by reference, so they must not be called once it is gone.
    replays.SetKeysSteer = [&world](bool steering) {
        FocusNavigator::SetKeysSteer(world, steering);
    };
    // Without an environment the session gets neither a store nor a skin source from here.
    if (GameEnvironment::Exists()) {
        GameEnvironment& env = GameEnvironment::Get();
        replays.SetStore(
            std::make_unique<ReplayStore>(env.settings().DataDir() / "replays", env.Jobs()));
        replays.SkinOf = [] {
            return static_cast<int>(GameEnvironment::Get().preferences().GetInt("latestSkin"));
        };
    }
    if (options.replay) {
        // Read the mode before the replay is moved away below.
        options.mode = ModeKeyword(static_cast<GameMode>(options.replay->mode));
        options.autoplay.clear();
        // The recorded run was played: its mode starts whatever this progress has unlocked.
        options.modeNeedsUnlock = false;
        replays.Play(std::move(*options.replay));
        // Moving the contents out leaves the optional engaged; the reset empties it before the
        // scene builder copies the options.
        options.replay.reset();
    }
    // The options are captured by value since the builder outlives this call.
    world.RegisterScene(0, [options](World& w) {
        // Must be read before BuildGameScene makes the controller, which survives later loads.
        const bool firstBuild = GameController::Instance() == nullptr;
        // Only the launch's first scene starts a run by itself; later loads are the screens'.
        // The launcher comes first, to start (and hear the boot load) before the screens.
        if (options.startRuns && firstBuild &&
            (!options.mode.empty() || !options.autoplay.empty())) {
            auto& launcher = w.CreateObject("Launch Mode").AddComponent<ModeLauncher>();
            // With autoplay "random" and an empty mode, the keyword falls through to Classic.
            launcher.mode = static_cast<int>(ModeFromKeyword(options.mode));
            launcher.needsUnlock = options.modeNeedsUnlock;
        }
        BuildGameScene(w, options.music);
        if (!options.startRuns) {
            return;
        }
        // Unlike the launcher, this is made again on every build, so autoplay goes on after a
        // reload.
        if (!options.autoplay.empty()) {
            w.CreateObject("Autoplay").AddComponent<Autoplayer>().style =
                options.autoplay == "random" ? Autoplayer::Style::Random
                                             : Autoplayer::Style::Perfect;
        }
    });
}

RunReport CollectRunReport(const World& /*world*/) {
    RunReport r;
    GameController* gc = GameController::Instance();
    if (gc == nullptr) {
        return r;
    }
    r.mode = ModeKeyword(gc->CurrentGameMode);
    r.state = StateKeyword(gc->CurrentState);
    r.score = gc->CurrentScore();
    r.best = gc->CurrentBestScore();
    r.coins = gc->CurrentCoins;
    r.balance = gc->MyCoins();
    return r;
}

bool HomeScreenShown(const World& /*world*/) {
    GameObject* ui = GameObject::Find("UIController");
    const UIController* c = ui != nullptr ? ui->GetComponent<UIController>() : nullptr;
    // A home root that is active beneath a still active boot panel does not count as shown.
    return c != nullptr && c->Home.HomeUIRoot && c->Home.HomeUIRoot->ActiveInHierarchy() &&
           !(c->Boot.BootloaderRoot && c->Boot.BootloaderRoot->ActiveInHierarchy());
}

std::vector<TexturePtr> SceneTextures(const World& world) {
    std::vector<TexturePtr> out;
    std::set<const Texture2D*> seen;
    // Keeps the first sighting of each texture, compared by address: two labels sharing one atlas
    // add it once.
    auto add = [&](const TexturePtr& t) {
        if (t != nullptr && seen.insert(t.get()).second) {
            out.push_back(t);
        }
    };
    for (const GameObject* o : world.Objects()) {
        if (const auto* l = o->GetComponent<Label>(); l != nullptr && l->GetFont()) {
            add(l->GetFont()->Atlas());
        }
        if (const auto* i = o->GetComponent<Image>(); i != nullptr && i->GetSprite()) {
            add(i->GetSprite()->texture);
        }
        if (const auto* r = o->GetComponent<MeshRenderer>(); r != nullptr && r->SharedMaterial()) {
            add(r->SharedMaterial()->MainTexture());
        }
        if (const auto* s = o->GetComponent<SpriteRenderer>(); s != nullptr && s->GetSprite()) {
            add(s->GetSprite()->texture);
        }
    }
    return out;
}

// Without a controller the run counts as unfinished.
bool RunFinished(const World& /*world*/) {
    const GameController* gc = GameController::Instance();
    return gc != nullptr && gc->CurrentState == GameState::EndGame;
}

}  // namespace hr
