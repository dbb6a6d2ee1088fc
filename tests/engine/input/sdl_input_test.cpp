/*
 * Feeds hand-built SDL events to SdlInput and checks the InputState that the next poll yields. The
 * builder functions zero an event and fill in the few fields the tests need. The fixture keeps one
 * SdlInput and the latest state for a whole test, so a button left down or a lost focus still
 * counts in later frames. Events have to be fed before the Frame call that should see them, and in
 * the order a player would cause them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/sdl_input.h"

namespace hr {
namespace {

// The device id matters as much as the button: SDL_TOUCH_MOUSEID marks a mouse event that SDL made
// from a touch, while 0 stands here for a real mouse.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL reports touch positions as fractions of the window from 0 to 1, not in window units as for
// the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL sends auto-repeat as further key-down events, told apart from the first press by the repeat
// field alone.
SDL_Event KeyEvent(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Polls like InputSystem does: held state and position carry over between frames.
class SdlInputTest : public ::testing::Test {
protected:
    // The first size is in the units of mouse events and the second in drawable pixels, twice as
    // many each way. Mouse (10, 20) thus becomes x = 20 and y = 960 - 40 = 920.
    void SetUp() override { input.SetSizes({270, 480}, {540, 960}); }
    InputState Frame() {
        // Copied before the reset, because Poll compares with the old state while it fills a fresh
        // one. Fields not carried over below, such as pointerDown and scroll, start each frame at
        // their defaults.
        const InputState previous = state;
        state = InputState{};
        state.pointerHeld = previous.pointerHeld;
        state.pointerPosition = previous.pointerPosition;
        state.held = previous.held;
        state.background = previous.background;
        input.Poll(previous, state);
        return state;
    }
    SdlInput input;
    InputState state;
};

TEST_F(SdlInputTest, MousePositionsBecomeDrawablePixelsFromTheBottom) {
    input.Feed(MouseButton(true, 10, 20));
    InputState s = Frame();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerHeld);
    EXPECT_FALSE(s.pointerFromKeyboard);
    EXPECT_EQ(s.pointerPosition, glm::vec2(20, 920));  // doubled for high DPI, y flipped

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 270;
    move.motion.y = 0;
    input.Feed(move);
    s = Frame();
    EXPECT_FALSE(s.pointerDown);
    EXPECT_TRUE(s.pointerHeld);
    // The top right corner of the window: x is 270 * 2, and y = 0 at the top flips to the full
    // height of 960.
    EXPECT_EQ(s.pointerPosition, glm::vec2(540, 960));

    input.Feed(MouseButton(false, 0, 480));
    s = Frame();
    EXPECT_TRUE(s.pointerUp);
    EXPECT_FALSE(s.pointerHeld);
    EXPECT_EQ(s.pointerPosition, glm::vec2(0, 0));

    // Right button and touch-made mouse copies are not presses.
    input.Feed(MouseButton(true, 5, 5, 0, SDL_BUTTON_RIGHT));
    input.Feed(MouseButton(true, 5, 5, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(Frame().pointerDown);
}

TEST_F(SdlInputTest, TouchPressesOnceWithItsFirstFinger) {
    input.Feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    input.Feed(MouseButton(true, 67, 120, SDL_TOUCH_MOUSEID));  // SDL's copy of the touch
    input.Feed(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));          // second finger
    InputState s = Frame();
    EXPECT_TRUE(s.pointerDown);
    // A quarter of 540 is 135, and a quarter down from the top is 960 - 240 = 720. The second
    // finger at 0.9 must not move this.
    EXPECT_EQ(s.pointerPosition, glm::vec2(135, 720));
    EXPECT_FALSE(Frame().pointerDown);  // nothing more was queued

    input.Feed(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    // The press belongs to finger 7, so lifting finger 8 does not end it.
    EXPECT_FALSE(Frame().pointerUp);
    input.Feed(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    input.Feed(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    s = Frame();
    EXPECT_TRUE(s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(270, 480));
}

TEST_F(SdlInputTest, SpaceAndEnterTapTheMiddleOfThePlayArea) {
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER}) {
        input.Feed(KeyEvent(true, key));
        InputState s = Frame();
        EXPECT_TRUE(s.pointerDown);
        EXPECT_TRUE(s.pointerFromKeyboard);
        // Half of the 540 by 960 drawable; a key has no position of its own.
        EXPECT_EQ(s.pointerPosition, glm::vec2(270, 480));
        input.Feed(KeyEvent(true, key, true));  // auto-repeat is no new tap
        EXPECT_FALSE(Frame().pointerDown);
        input.Feed(KeyEvent(false, key));
        // Releasing each key before the next one is tried lets every round of the loop start with
        // the pointer up.
        EXPECT_TRUE(Frame().pointerUp);
    }
    input.Feed(KeyEvent(true, SDLK_SPACE));
    const InputState s = Frame();
    // The key is reported as itself too, beside the tap it makes.
    EXPECT_TRUE(s.down[static_cast<int>(Key::Space)]);
    EXPECT_TRUE(s.held[static_cast<int>(Key::Space)]);
}

TEST_F(SdlInputTest, BackKeyNeedsItsPressSeenWithFocus) {
    // A release whose press we never saw.
    input.Feed(KeyEvent(false, SDLK_ESCAPE));
    EXPECT_FALSE(Frame().backReleased);

    input.Feed(KeyEvent(true, SDLK_ESCAPE));
    // Going back happens on release, so the press alone reports nothing.
    EXPECT_FALSE(Frame().backReleased);
    input.Feed(KeyEvent(false, SDLK_ESCAPE));
    InputState s = Frame();
    EXPECT_TRUE(s.backReleased);
    EXPECT_TRUE(s.up[static_cast<int>(Key::Escape)]);

    // Focus lost between press and release.
    input.Feed(KeyEvent(true, SDLK_ESCAPE));
    input.Feed(Focus(false));
    input.Feed(Focus(true));
    input.Feed(KeyEvent(false, SDLK_ESCAPE));
    // Losing focus forgets the press, and regaining it does not bring the press back, so this
    // release has no partner.
    EXPECT_FALSE(Frame().backReleased);

    // Pressed while unfocused.
    input.Feed(Focus(false));
    input.Feed(KeyEvent(true, SDLK_ESCAPE));
    input.Feed(Focus(true));
    input.Feed(KeyEvent(false, SDLK_ESCAPE));
    EXPECT_FALSE(Frame().backReleased);
}

// The game is told the player is away while another window has the keyboard or while the
// window is minimised, until both are over.
TEST_F(SdlInputTest, FocusAndMinimisingPutTheGameInTheBackground) {
    EXPECT_FALSE(Frame().background);
    input.Feed(Focus(false));
    EXPECT_TRUE(Frame().background);
    EXPECT_TRUE(Frame().background) << "until it comes back";
    input.Feed(Focus(true));
    EXPECT_FALSE(Frame().background);

    input.Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(Frame().background);
    input.Feed(Focus(true));
    // Focus and minimising are tracked separately: regaining focus clears one reason for being in
    // the background and leaves the other.
    EXPECT_TRUE(Frame().background) << "focused but still minimised";
    input.Feed(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(Frame().background);
}

TEST_F(SdlInputTest, WheelAndFastClicks) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    input.Feed(wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 3;
    wheel.wheel.preciseY = 3.0f;
    input.Feed(wheel);
    // A flipped wheel counts with its sign reversed, and events within one frame add up: 1 - 3 =
    // -2. The next poll reads 0 because scroll is not carried over.
    EXPECT_FLOAT_EQ(Frame().scroll, -2.0f);
    EXPECT_FLOAT_EQ(Frame().scroll, 0.0f);

    // Two clicks inside one frame: the second one arrives on the next frame.
    input.Feed(MouseButton(true, 0, 0));
    input.Feed(MouseButton(false, 0, 0));
    input.Feed(MouseButton(true, 100, 100));
    input.Feed(MouseButton(false, 100, 100));
    // This poll stops after the first press and release. Taking all four events at once would
    // merge two clicks into one and lose the first position.
    InputState s = Frame();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(0, 960));
    s = Frame();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerUp);
    // From mouse (100, 100): x is 200 and y is 960 - 200 = 760.
    EXPECT_EQ(s.pointerPosition, glm::vec2(200, 760));
    EXPECT_FALSE(Frame().pointerDown);
}

}  // namespace
}  // namespace hr
