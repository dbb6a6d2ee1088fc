// Every key and gamepad button of focus play, sent through SDL's own event queue to a real
// window, as a player's would come. The pictures of the ring are kept as focus_<name>.png.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/core/stack_original.h"
#include "game/ui/focus_navigator.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_window.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// Posts SDL events, draws frames so that the window takes them in, and reads the focus back. Key,
// Pad and Stick return the name of the button focused afterwards, so a test can send and check in
// one line.
class FocusWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<GameWindow>(w, 540, 960, true);
        // A fatal failure here makes gtest skip the test body but still call TearDown.
        ASSERT_TRUE(window->Ok()) << window->Error();
        // Other tests' windows come and go on the shared test display and take the keyboard
        // from ours: this window is told it has it, and hears nothing else of it.
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        Push(focus);
        SDL_SetEventFilter(&KeepFocus, nullptr);
        Run(0.1);
    }
    void TearDown() override {
        // The filter is global to SDL and would go on dropping events for later tests in this
        // process.
        SDL_SetEventFilter(nullptr, nullptr);
        window.reset();
    }
    // SDL asks this before it queues an event: 0 drops it, 1 lets it in. Only losing the focus and
    // being minimized are dropped, so keys and pad events still arrive.
    static int SDLCALL KeepFocus(void* /*data*/, SDL_Event* event) {
        const bool away =
            event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                               event->window.event == SDL_WINDOWEVENT_MINIMIZED);
        return away ? 0 : 1;
    }

    // SDL_PushEvent gives 1 for a queued event, 0 for a filtered one and a negative number on
    // error. It copies the event, so callers may change theirs and push it again.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Counts 60 frames to the second and adds one, so truncation never cuts the time short: 0.6 s
    // gives 37 frames.
    TexturePtr Run(double seconds) { return window->Frames(static_cast<int>(seconds * 60.0) + 1); }
    // A key goes down and, a frame later, up.
    std::string Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        // Only the keycode and modifier are filled in. The scancode stays 0, so the window has to
        // tell keys apart by keycode.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
        window->Frames(1);
        e.type = SDL_KEYUP;
        Push(e);
        // Gives what the press set off two frames to reach the focus before its name is read.
        window->Frames(2);
        return Focused();
    }
    std::string Pad(SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(button);
        Push(e);
        window->Frames(1);
        e.type = SDL_CONTROLLERBUTTONUP;
        Push(e);
        window->Frames(2);
        return Focused();
    }
    // Takes -1 to 1 and scales it to SDL's 16-bit range, so 1.0f becomes 32767 and -1.0f becomes
    // -32767. The stick then returns to the centre, so the next call is a fresh push and not a
    // held one.
    std::string Stick(SDL_GameControllerAxis axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value * 32767.0f);
        Push(e);
        window->Frames(1);
        e.caxis.value = 0;
        Push(e);
        window->Frames(2);
        return Focused();
    }
    // No navigator and no focused button both read as "(none)", so this can be polled while
    // screens change.
    static std::string Focused() {
        const FocusNavigator* focus = FocusNavigator::Current();
        const Button* b = focus != nullptr ? focus->Focused() : nullptr;
        return b != nullptr ? b->gameObject().Name() : "(none)";
    }
    // The first button in the focus's order, and the one before `name`.
    static std::string First() { return NameAt(0); }
    static std::string Before(const std::string& name) {
        const std::vector<Button*> order = FocusNavigator::Current()->Candidates();
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i]->gameObject().Name() == name) {
                // Wraps round: for the first of 8 buttons, (0 + 8 - 1) % 8 is 7, the last. Adding
                // the size first keeps the unsigned index from dropping below zero.
                return NameAt((i + order.size() - 1) % order.size());
            }
        }
        return "(none)";
    }
    // An index past the end, or 0 in an empty order, gives "(none)". Unlike Focused, this needs a
    // navigator to exist.
    static std::string NameAt(std::size_t i) {
        const std::vector<Button*> order = FocusNavigator::Current()->Candidates();
        return i < order.size() ? order[i]->gameObject().Name() : "(none)";
    }
    // Tests the condition before each frame, so one that already holds costs no time. Gives up
    // after 400 frames, between 6 and 7 s of play.
    bool Settle(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) {
                return true;
            }
            window->Frames(1);
        }
        return false;
    }
    // The ring's bright band shows left of the focused button, on the picture just drawn.
    void ExpectRing(const std::string& name) {
        const TexturePtr shot = window->Frames(1);
        ASSERT_TRUE(shot);
        EXPECT_TRUE(SaveShot(*shot, "focus_" + name + ".png"));
        const Button* b = FocusNavigator::Current()->Focused();
        ASSERT_NE(b, nullptr);
        const UiRect r = b->gameObject().GetComponent<RectTransform>()->WorldRect();
        // Six units inward from the ring's margin, at the button's mid height, where the rounded
        // ends cannot interfere.
        const glm::vec2 band{r.min.x - FocusNavigator::RING_MARGIN + 6.0f, r.Center().y};
        const Rgba c = At(*shot, band);
        // Strong red and green with less blue make a warm yellow. Ranges leave room for blending
        // where an exact colour would not.
        EXPECT_TRUE(c.r > 200 && c.g > 160 && c.b < 150)
            << name << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }

    // Declared before the window that is built on it. Members are destroyed in reverse order, so
    // the world outlives the window.
    ScreensWorld w;
    std::unique_ptr<GameWindow> window;
};

TEST_F(FocusWindowTest, EveryKeyStepsOrPressesTheFocus) {
    GameController& gc = w.controller();
    const std::string first = First();
    EXPECT_EQ(Key(SDLK_DOWN), first) << "the first step focuses the first button";
    ExpectRing("home");
    // Tabs until the button comes up, with a cap of 20 so that a missing one ends in the assert
    // and not in an endless loop.
    for (int i = 0; i < 20 && Focused() != "CLASSIC Mode"; ++i) {
        Key(SDLK_TAB);
    }
    ASSERT_EQ(Focused(), "CLASSIC Mode");
    EXPECT_EQ(Key(SDLK_TAB), "FLIP Mode Locked");
    // SDL has separate bits for the two Shift keys, so left is tried here and right further down.
    EXPECT_EQ(Key(SDLK_TAB, KMOD_LSHIFT), "CLASSIC Mode");
    EXPECT_EQ(Key(SDLK_RIGHT), "FLIP Mode Locked");
    EXPECT_EQ(Key(SDLK_DOWN), "TIMER Mode Locked");
    EXPECT_EQ(Key(SDLK_LEFT), "PRO Mode Locked");
    EXPECT_EQ(Key(SDLK_UP), "CLASSIC Mode");
    EXPECT_EQ(Key(SDLK_TAB, KMOD_RSHIFT), Before("CLASSIC Mode"));

    for (int i = 0; i < 20 && Focused() != "Shop"; ++i) {
        Key(SDLK_TAB);
    }
    ASSERT_EQ(Focused(), "Shop");
    Key(SDLK_RETURN);
    EXPECT_EQ(gc.CurrentState, GameState::SkinShop) << "Enter pressed the focused button";
    // The state changes with the press itself, but the focus arrives some frames later, hence the
    // wait.
    ASSERT_TRUE(Settle([] { return Focused() == "Skin Shop Home"; }));
    Key(SDLK_ESCAPE);
    EXPECT_EQ(gc.CurrentState, GameState::Home) << "Escape went back";
    ASSERT_TRUE(Settle([&] { return Focused() == first; }));
    for (int i = 0; i < 20 && Focused() != "CLASSIC Mode"; ++i) {
        Key(SDLK_TAB);
    }
    Key(SDLK_SPACE);
    EXPECT_TRUE(Settle([&] { return gc.CurrentState == GameState::InGame; }))
        << "Space pressed CLASSIC";
}

TEST_F(FocusWindowTest, EveryGamepadButtonStepsPressesGoesBackOrPauses) {
    GameController& gc = w.controller();
    const std::string first = First();
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), first);
    // Down into the mode buttons, then round them.
    for (int i = 0; i < 5 && Focused().find("Mode") == std::string::npos; ++i) {
        // Any name containing "Mode" stops the walk, whichever column it lands in.
        Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    // Left reaches CLASSIC from the right column, and stays on it if the focus is there already.
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "CLASSIC Mode");
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "FLIP Mode Locked");
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), "TIMER Mode Locked");
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "PRO Mode Locked");
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_UP), "CLASSIC Mode");
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTX, 1.0f), "FLIP Mode Locked");
    // SDL's vertical axis grows downwards, so +1 steps down and -1 up.
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTY, 1.0f), "TIMER Mode Locked");
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTX, -1.0f), "PRO Mode Locked");
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTY, -1.0f), "CLASSIC Mode");

    Pad(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(Settle([] { return Focused() == "Quit Dialog Close"; })) << "B is back";
    ExpectRing("dialog");
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "Quit Dialog Confirm");
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "Quit Dialog Close");
    // The focus was moved to Confirm and back, so A lands on Close. On Confirm it would have
    // requested a quit.
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(w.world().QuitRequested());
    ASSERT_TRUE(Settle([&] { return Focused() == first; })) << "A closed the dialog";

    // Closing the dialog put the focus on the first button and not where it was before, so the
    // walk to the modes is made again.
    for (int i = 0; i < 5 && Focused().find("Mode") == std::string::npos; ++i) {
        Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    EXPECT_EQ(Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "CLASSIC Mode");
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Settle([&] { return gc.CurrentState == GameState::InGame; }));
    EXPECT_EQ(Focused(), "(none)");
    StackEngine& engine = *w.stack().GetComponent<StackOriginal>();
    // Stops the floor, so that it stays where PutAt places it during the frames before the press
    // is handled.
    engine.tileSpeed = 0.0f;
    PutAt(engine, engine.isMoveOnX ? engine.lastTilePosition.x : engine.lastTilePosition.z);
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(gc.CurrentScore(), 1) << "A dropped the floor";

    Pad(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(gc.CurrentState, GameState::InPause) << "Start paused";
    Run(0.6);
    Pad(SDL_CONTROLLER_BUTTON_START);
    // The run resumes only after a countdown, which the 400 frames of Settle leave time for.
    ASSERT_TRUE(Settle([&] { return gc.CurrentState == GameState::InGame; })) << "and resumed";
    Pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(gc.CurrentState, GameState::InPause) << "B in play pauses, as Escape does";
}

}  // namespace
}  // namespace hr::test
