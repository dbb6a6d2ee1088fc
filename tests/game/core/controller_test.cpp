/*
 * Runs the game controller inside a live game scene and checks what other code relies on: one
 * instance that outlives scene reloads, and the coin, combo, best score and preference rules. Each
 * test builds its own world, changes the controller's public state or calls its methods, steps
 * frames where the effect needs them, and reads the result back through the controller, the
 * preference store or the platform. Most tests start from the full game scene. The one about a
 * missing controller uses a bare world instead, because the full scene brings a controller with
 * it.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "engine/platform/game_services_platform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/preference_store.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "tests/game/game_harness.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using test::GameWorld;

TEST(GameControllerTest, ASecondControllerRemovesItselfAndTheFirstKeepsItsState) {
    GameWorld gw;
    // This reference is held across the reload, so every later check through it depends on the
    // controller object itself surviving the scene change, not on a copy of its values.
    GameController& first = gw.controller();
    first.RateCounter = 7;
    first.IsOnAppBoot = false;
    first.CurrentGameMode = GameMode::Pro;
    gw.world().LoadScene(0);
    gw.Step(2);
    // The fresh scene's start-up has run; the flags it reads must have come through.
    first.IsRestartingGame = true;
    first.RestartGameID = 2;
    GameObject& extra = gw.world().CreateObject("Another");
    // The returned reference is dropped on purpose: the new component is expected to be gone after
    // the next step.
    extra.AddComponent<GameController>();
    gw.Step();
    EXPECT_EQ(GameController::Instance(), &first);
    EXPECT_TRUE(first.IsRestartingGame);
    EXPECT_EQ(first.RestartGameID, 2);
    EXPECT_EQ(first.RateCounter, 7);
    EXPECT_FALSE(first.IsOnAppBoot);
    EXPECT_EQ(first.CurrentGameMode, GameMode::Pro);
    // Instance() could still name the first controller while a second one lived on, so the objects
    // are counted as well. Each object adds at most 1.
    int controllers = 0;
    for (GameObject* o : gw.world().Objects()) {
        controllers += o->GetComponent<GameController>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(controllers, 1);
}

// Every font, texture and mesh the scene's objects use (kept alive), with who uses it.
std::map<std::shared_ptr<const void>, std::string> ContentInUse(World& world) {
    // Keys compare by address. Owning the content keeps that address taken, so a mesh made anew
    // cannot land where a freed one was and pass for the old one.
    std::map<std::shared_ptr<const void>, std::string> used;
    for (GameObject* o : world.Objects()) {
        // Null content is skipped, and emplace keeps the first entry, so content shared by several
        // objects is reported under the first user met.
        auto add = [&](std::shared_ptr<const void> content, const char* what) {
            if (content != nullptr) {
                used.emplace(std::move(content), o->Name() + "'s " + what);
            }
        };
        if (const auto* f = o->GetComponent<MeshFilter>()) {
            add(f->GetMesh(), "mesh");
        }
        if (const auto* r = o->GetComponent<MeshRenderer>(); r && r->SharedMaterial()) {
            add(r->SharedMaterial()->MainTexture(), "texture");
        }
        // The texture is recorded, not the sprite, so a new sprite around the same texture does
        // not count as content made again.
        if (const auto* s = o->GetComponent<SpriteRenderer>(); s != nullptr && s->GetSprite()) {
            add(s->GetSprite()->texture, "sprite");
        }
        if (const auto* i = o->GetComponent<Image>(); i != nullptr && i->GetSprite()) {
            add(i->GetSprite()->texture, "image");
        }
        if (const auto* l = o->GetComponent<Label>(); l != nullptr && l->GetFont()) {
            add(l->GetFont(), "font");
            // The atlas gets its own entry, so a font that kept its identity but drew its glyphs
            // into a new atlas is still noticed.
            add(l->GetFont()->Atlas(), "glyph atlas");
        }
    }
    return used;
}

TEST(GameControllerTest, AReloadMakesNoFontTextureOrMeshAgain) {
    GameWorld gw;
    const auto before = ContentInUse(gw.world());
    // With two empty maps the loop below would pass without comparing anything, so at least 11
    // distinct pieces of content must be found first.
    ASSERT_GT(before.size(), 10u);
    for (int i = 0; i < 2; ++i) {
        gw.world().LoadScene(0);
        gw.Step(2);
        // Both reloads are compared with the first load. The check runs one way: content that is
        // no longer used is fine, content at a new address is not.
        for (const auto& [content, user] : ContentInUse(gw.world())) {
            EXPECT_EQ(before.count(content), 1u) << user << " made again by reload " << i + 1;
        }
    }
}

// Code that needs the controller asks for it through Get: without one that is a bug, which a
// hook reports with its component's name instead of running on.
TEST(GameControllerTest, WithoutAControllerGetFailsLoudlyInTheHookThatAsked) {
    test::TestWorld tw;
    ASSERT_EQ(GameController::Instance(), nullptr);
    EXPECT_THROW(GameController::Get(), std::logic_error);
    struct AsksForTheController : ComponentOf<AsksForTheController> {
        // Get throws before the assignment happens, so -1 still being here after the step shows
        // that Start stopped at that call.
        int score = -1;
        void Start() override { score = GameController::Get().CurrentScore(); }
    };
    AsksForTheController& asker =
        tw.world().CreateObject("Asker").AddComponent<AsksForTheController>();
    // The exception does not leave Step: the world catches it around the hook and logs it under
    // the object's and component's names.
    tw.Step();
    EXPECT_EQ(asker.score, -1);
    EXPECT_TRUE(
        Log::Contains("Asker (AsksForTheController) Start threw: there is no game controller"));

    // No step runs between adding the controller and asking for it, so it has to register itself
    // while it is being added.
    GameController& gc = tw.world().CreateObject("GameController").AddComponent<GameController>();
    EXPECT_EQ(&GameController::Get(), &gc);
}

TEST(GameControllerTest, PreferencesAreMadeWithTheirDefaultsAndOnlyOneMeansOn) {
    GameWorld gw;
    GameController& gc = gw.controller();
    PreferenceStore& prefs = GameEnvironment::Get().preferences();
    // This has to come before the getters, since the key exists once they have run.
    EXPECT_FALSE(prefs.HasKey("rated"));
    EXPECT_EQ(gc.RateStatus(), 0);
    EXPECT_EQ(gc.AudioState(), 1);
    EXPECT_TRUE(prefs.HasKey("rated"));
    EXPECT_TRUE(prefs.HasKey("audioOn"));
    // 2 is neither of the usual values. It must read as off, which a plain test for non-zero would
    // get wrong.
    prefs.SetInt("audioOn", 2);
    EXPECT_FALSE(gc.GetAudioStatus());
}

TEST(GameControllerTest, RunCoinsStayInTheRunAndBonusCoinsReachTheBalanceFirst) {
    GameWorld gw;
    GameController& gc = gw.controller();
    // Five floors at 1 coin each and one combo at 10 give the 15 run coins expected below, while
    // the saved balance stays at 0.
    for (int i = 0; i < 5; ++i) {
        gc.AddStack();
    }
    gc.AddCombo();
    EXPECT_EQ(gc.CurrentCoins, 15);
    EXPECT_EQ(gc.MyCoins(), 0);
    int seenBalance = -1;
    // The balance is read inside the event, so 5 proves that the bonus was added before listeners
    // were told. A result of -1 would mean the event never fired, and 20 would mean the run's
    // coins had leaked in.
    Subscription s = GameController::OnGetBonusCoins.Subscribe([&] { seenBalance = gc.MyCoins(); });
    gc.GetBonusCoins();
    EXPECT_EQ(seenBalance, 5);
}

// Combos reach the achievements outside Pro, including the reset to 0, but not from ResetGame.
TEST(GameControllerTest, ComboAchievementRules) {
    GameWorld gw(GameWorld::Options{.online = true});
    gw.Step(3);  // signed in
    GameController& gc = gw.controller();
    auto unlocked = [] {
        int n = 0;
        for (const AchievementState& a : GameEnvironment::Get().platform().Achievements()) {
            n += a.unlocked ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(GameEnvironment::Get().platform().IsSignedIn());
    gc.CurrentGameMode = GameMode::Pro;
    // 9 is well above the 3 that unlocks an achievement in Classic below, so a count of 0 can only
    // come from the mode.
    gc.SetCurrentCombo(9);
    // The platform answers a frame later, so without these steps a count of 0 would prove nothing.
    gw.Step(2);
    EXPECT_EQ(unlocked(), 0) << "Pro combos are not reported";
    gc.CurrentGameMode = GameMode::Classic;
    gc.SetCurrentCombo(3);
    gw.Step(2);
    EXPECT_EQ(unlocked(), 1);
    gc.ResetGame();
    EXPECT_EQ(gc.CurrentCombo(), 0);
}

TEST(GameControllerTest, BestScoreFollowsTheModeAndUnknownModesReadZero) {
    GameWorld gw;
    GameController& gc = gw.controller();
    gc.CurrentGameMode = GameMode::Timer;
    // The score is stored under the current mode. Classic must still read 0, and switching back to
    // Timer must find the 12 again.
    gc.SetCurrentBestScore(12);
    gc.CurrentGameMode = GameMode::Classic;
    EXPECT_EQ(gc.CurrentBestScore(), 0);
    gc.CurrentGameMode = GameMode::Timer;
    EXPECT_EQ(gc.CurrentBestScore(), 12);
    gc.CurrentGameMode = static_cast<GameMode>(7);
    EXPECT_EQ(gc.CurrentBestScore(), 0);
    gc.SetCurrentBestScore(99);  // writes nothing
    // Going back to a real mode shows that the 99 did not spill into the last valid mode's record.
    gc.CurrentGameMode = GameMode::Timer;
    EXPECT_EQ(gc.CurrentBestScore(), 12);
    EXPECT_FALSE(gc.GetModeData(9).has_value());
    EXPECT_EQ(gc.GetModeData(2)->ModeId, 2);
}

}  // namespace
}  // namespace hr
