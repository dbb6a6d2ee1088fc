/*
 * Feeds hand-built SDL events to an SdlInput and checks the InputState that comes out a frame at a
 * time. Small builders make the events, Feed takes them in, and the fixture's Frame polls them
 * into a state that carries on from the last one. What several events in one frame become
 * therefore depends on where the test calls Frame. Time is a variable the tests move by hand, so
 * the repeats of a held direction need no waiting. The last test goes through SDL's own event
 * queue with a virtual gamepad instead of building its events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/sdl_input.h"
#include "tests/engine/input/next_frame.h"

namespace hr {
namespace {

// Position is in window units from the top left, as SDL reports it. `which` tells an ordinary
// mouse (0 here) from the copies SDL makes of touches, which carry SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Unlike the mouse's, x and y are fractions of the window from 0 to 1, still measured from the
// top.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// `repeat` marks the presses the system sends while a key stays down; `mod` is how Shift reaches
// the Tab cases.
SDL_Event KeyEvent(bool down, SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event PadButton(bool down, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

// Takes -1 to 1. Scaling by 32767 keeps 1.0 inside Sint16; -1.0 becomes -32767, one short of the
// type's lowest value, and 0.4 becomes 13106.
SDL_Event PadAxis(SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

// The clock of a held direction's repeats, moved by the tests.
double fakeNow = 0.0;
// A free function has no object to keep the time in, so it reads the namespace's variable; SetUp
// must zero that, or one test's time would run on into the next.
double FakeClock() {
    return fakeNow;
}

SDL_Event Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// For the window events that Focus does not build, such as minimising and restoring.
SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Polls like InputSystem does: held state and position carry over between frames.
class SdlInputTest : public ::testing::Test {
protected:
    // The drawable is twice the window in both directions, so a mix-up of window units and pixels
    // shows up as a wrong position in the tests below.
    void SetUp() override {
        input.SetSizes({270, 480}, {540, 960});
        fakeNow = 0.0;
        input.SetClock(&FakeClock);
    }
    // Returns a copy, so a state kept from one frame stays as it was when later frames are polled.
    InputState Frame() {
        // A copy is needed: the next line overwrites `state`, while Poll still wants the old one
        // beside the new.
        const InputState previous = state;
        state = NextFrame(previous);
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
    // A move is no press, yet the button still counts as held, because NextFrame carries
    // pointerHeld over.
    s = Frame();
    EXPECT_FALSE(s.pointerDown);
    EXPECT_TRUE(s.pointerHeld);
    // The window's top right corner: 270 * 2 = 540, and y 0 from the top is 960 from the bottom.
    EXPECT_EQ(s.pointerPosition, glm::vec2(540, 960));

    // The release brings its own position, with no move before it: window y 480 is the bottom
    // edge, so pixel y 0.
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
    // 0.25 * 540 = 135, and 960 - 0.25 * 960 = 720. Finger 8's place near the corner must not
    // replace it.
    EXPECT_EQ(s.pointerPosition, glm::vec2(135, 720));
    // A second press in one frame waits for the next, so a wrongly accepted finger or mouse copy
    // could go unseen in the first poll.
    EXPECT_FALSE(Frame().pointerDown);  // nothing more was queued

    // Finger 7 is still down, so lifting the other one must not end the press.
    input.Feed(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    EXPECT_FALSE(Frame().pointerUp);
    input.Feed(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    input.Feed(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    s = Frame();
    EXPECT_TRUE(s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(270, 480));
}

TEST_F(SdlInputTest, SpaceAndEnterTapTheMiddleOfThePlayArea) {
    // The release at the end of each round leaves no tap held, so the next key starts afresh.
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER}) {
        input.Feed(KeyEvent(true, key));
        InputState s = Frame();
        EXPECT_TRUE(s.pointerDown);
        EXPECT_TRUE(s.pointerFromKeyboard);
        // Half of the 540 x 960 drawable, wherever the mouse was last.
        EXPECT_EQ(s.pointerPosition, glm::vec2(270, 480));
        input.Feed(KeyEvent(true, key, true));  // auto-repeat is no new tap
        EXPECT_FALSE(Frame().pointerDown);
        input.Feed(KeyEvent(false, key));
        EXPECT_TRUE(Frame().pointerUp);
    }
    // Besides making the tap, Space is reported as a key of its own.
    input.Feed(KeyEvent(true, SDLK_SPACE));
    const InputState s = Frame();
    EXPECT_TRUE(s.down[static_cast<int>(Key::Space)]);
    EXPECT_TRUE(s.held[static_cast<int>(Key::Space)]);
}

TEST_F(SdlInputTest, BackKeyNeedsItsPressSeenWithFocus) {
    // A release whose press we never saw.
    input.Feed(KeyEvent(false, SDLK_ESCAPE));
    EXPECT_FALSE(Frame().backReleased);

    // The press alone does nothing; going back waits for the release, here a frame later.
    input.Feed(KeyEvent(true, SDLK_ESCAPE));
    EXPECT_FALSE(Frame().backReleased);
    input.Feed(KeyEvent(false, SDLK_ESCAPE));
    InputState s = Frame();
    EXPECT_TRUE(s.backReleased);
    EXPECT_TRUE(s.up[static_cast<int>(Key::Escape)]);

    // Focus lost between press and release.
    input.Feed(KeyEvent(true, SDLK_ESCAPE));
    // Losing focus forgets the press, and getting it back does not restore it, so the release that
    // follows counts as one whose press was never seen.
    input.Feed(Focus(false));
    input.Feed(Focus(true));
    input.Feed(KeyEvent(false, SDLK_ESCAPE));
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

    // Focus was not lost here: minimising is enough by itself. Focus and the minimised state are
    // followed apart, so ending one must not clear the other.
    input.Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(Frame().background);
    input.Feed(Focus(true));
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
    // Scrolls within a frame add up, and a flipped wheel counts with its sign turned: 1 - 3 = -2.
    EXPECT_FLOAT_EQ(Frame().scroll, -2.0f);
    // NextFrame does not carry the scroll over, so a quiet frame reads zero.
    EXPECT_FLOAT_EQ(Frame().scroll, 0.0f);

    // Two clicks inside one frame: the second one arrives on the next frame.
    input.Feed(MouseButton(true, 0, 0));
    input.Feed(MouseButton(false, 0, 0));
    input.Feed(MouseButton(true, 100, 100));
    input.Feed(MouseButton(false, 100, 100));
    InputState s = Frame();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(0, 960));
    s = Frame();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerUp);
    // 100 * 2 = 200 across and 960 - 100 * 2 = 760 up. Each click keeps its own position though
    // both were fed before the first poll.
    EXPECT_EQ(s.pointerPosition, glm::vec2(200, 760));
    EXPECT_FALSE(Frame().pointerDown);
}

TEST_F(SdlInputTest, ArrowsAndTabStepTheFocusOnePerFrame) {
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        FocusStep step;
        Key held;
    } cases[] = {
        {SDLK_UP, KMOD_NONE, FocusStep::Up, Key::Up},
        {SDLK_DOWN, KMOD_NONE, FocusStep::Down, Key::Down},
        {SDLK_LEFT, KMOD_NONE, FocusStep::Left, Key::Left},
        {SDLK_RIGHT, KMOD_NONE, FocusStep::Right, Key::Right},
        {SDLK_TAB, KMOD_NONE, FocusStep::Next, Key::Tab},
        {SDLK_TAB, KMOD_LSHIFT, FocusStep::Previous, Key::Tab},
        {SDLK_TAB, KMOD_RSHIFT, FocusStep::Previous, Key::Tab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // The press and its repeat are fed before any poll. Were steps merged within a frame, the
        // second Frame below would find none.
        input.Feed(KeyEvent(true, c.key, false, c.mod));
        // The key's own repeats step too, each on a frame of its own.
        input.Feed(KeyEvent(true, c.key, true, c.mod));
        InputState s = Frame();
        EXPECT_EQ(s.focusStep, c.step);
        EXPECT_TRUE(s.down[static_cast<int>(c.held)]);
        EXPECT_FALSE(s.pointerDown) << "a step is no tap";
        s = Frame();
        EXPECT_EQ(s.focusStep, c.step);
        EXPECT_FALSE(s.down[static_cast<int>(c.held)]) << "a repeat is no new press";
        input.Feed(KeyEvent(false, c.key, false, c.mod));
        s = Frame();
        EXPECT_EQ(s.focusStep, FocusStep::None);
        EXPECT_TRUE(s.up[static_cast<int>(c.held)]);
    }
}

// A: the play-area tap of Space, shared with the keys so that holding both presses once.
// B: the back key, on release of a press seen with focus. Start: its own key.
TEST_F(SdlInputTest, GamepadButtonsTapGoBackAndPause) {
    input.Feed(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    InputState s = Frame();
    EXPECT_TRUE(s.down[static_cast<int>(Key::PadA)]);
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerFromKeyboard);
    EXPECT_EQ(s.pointerPosition, glm::vec2(270, 480));
    // Space goes down while A still holds the tap, then A is let go. The pointer stays down until
    // the last of the two is released, so neither event shows as a press or release.
    input.Feed(KeyEvent(true, SDLK_SPACE));
    input.Feed(PadButton(false, SDL_CONTROLLER_BUTTON_A));
    s = Frame();
    EXPECT_FALSE(s.pointerDown);
    EXPECT_FALSE(s.pointerUp) << "Space still holds the tap";
    input.Feed(KeyEvent(false, SDLK_SPACE));
    EXPECT_TRUE(Frame().pointerUp);

    input.Feed(PadButton(false, SDL_CONTROLLER_BUTTON_B));
    EXPECT_FALSE(Frame().backReleased) << "a release whose press we never saw";
    input.Feed(PadButton(true, SDL_CONTROLLER_BUTTON_B));
    s = Frame();
    EXPECT_FALSE(s.backReleased);
    EXPECT_TRUE(s.held[static_cast<int>(Key::PadB)]);
    input.Feed(PadButton(false, SDL_CONTROLLER_BUTTON_B));
    EXPECT_TRUE(Frame().backReleased);
    input.Feed(PadButton(true, SDL_CONTROLLER_BUTTON_B));
    // The focus rule of Escape holds for B too: the press before the loss no longer counts at the
    // release.
    input.Feed(Focus(false));
    input.Feed(Focus(true));
    input.Feed(PadButton(false, SDL_CONTROLLER_BUTTON_B));
    EXPECT_FALSE(Frame().backReleased) << "focus lost in between";

    input.Feed(PadButton(true, SDL_CONTROLLER_BUTTON_START));
    s = Frame();
    EXPECT_TRUE(s.down[static_cast<int>(Key::PadStart)]);
    EXPECT_FALSE(s.pointerDown);
    EXPECT_FALSE(s.backReleased);
}

// Held, the D-pad steps at once, again after the first delay, then at every interval; a long
// frame takes one step, not all it missed.
TEST_F(SdlInputTest, DpadStepsTheFocusAndRepeatsWhileHeld) {
    const struct {
        SDL_GameControllerButton button;
        FocusStep step;
    } cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, FocusStep::Up},
                 {SDL_CONTROLLER_BUTTON_DPAD_DOWN, FocusStep::Down},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, FocusStep::Left},
                 {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, FocusStep::Right}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // The clock is not set back between rows, so the times below are measured from this row's
        // press.
        const double start = fakeNow;
        input.Feed(PadButton(true, c.button));
        EXPECT_EQ(Frame().focusStep, c.step);
        fakeNow = start + HeldDirection::FIRST_DELAY * 0.9;
        EXPECT_EQ(Frame().focusStep, FocusStep::None);
        fakeNow = start + HeldDirection::FIRST_DELAY;
        EXPECT_EQ(Frame().focusStep, c.step);
        // The clock has not moved since the last step: repeats follow time, not the number of
        // frames polled.
        EXPECT_EQ(Frame().focusStep, FocusStep::None) << "once a moment";
        fakeNow += HeldDirection::INTERVAL;
        EXPECT_EQ(Frame().focusStep, c.step);
        // Five intervals pass in one frame and give one step. The missed ones are dropped, not
        // saved up, as the empty frame after it shows.
        fakeNow += HeldDirection::INTERVAL * 5.0;
        EXPECT_EQ(Frame().focusStep, c.step);
        EXPECT_EQ(Frame().focusStep, FocusStep::None);
        // One interval after the late step the next is due, so the timing starts again from the
        // late frame.
        fakeNow += HeldDirection::INTERVAL;
        EXPECT_EQ(Frame().focusStep, c.step);
        input.Feed(PadButton(false, c.button));
        fakeNow += HeldDirection::INTERVAL * 2.0;
        EXPECT_EQ(Frame().focusStep, FocusStep::None);
    }
}

// The stick counts past half its travel, on its stronger axis, and lets go well inside it.
TEST_F(SdlInputTest, LeftStickStepsPastItsDeadZone) {
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.4f));
    EXPECT_EQ(Frame().focusStep, FocusStep::None) << "inside the dead zone";
    // Both axes are off centre, but 0.7 outweighs 0.3, so the step goes right and not up.
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.7f));
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.3f));
    EXPECT_EQ(Frame().focusStep, FocusStep::Right);
    // The same 0.4 that started nothing above now keeps the direction held. Letting go takes a
    // smaller push than starting, so a stick wavering near the threshold does not step again and
    // again.
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.4f));
    fakeNow += HeldDirection::FIRST_DELAY;
    EXPECT_EQ(Frame().focusStep, FocusStep::Right) << "held at 0.5 of its travel, it repeats";
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f));
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.1f));
    EXPECT_EQ(Frame().focusStep, FocusStep::None);
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 1.0f));
    EXPECT_EQ(Frame().focusStep, FocusStep::Down) << "SDL's y grows downwards";
    // Straight from down to up with the clock standing still: a changed direction steps at once
    // instead of waiting for a repeat.
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f));
    EXPECT_EQ(Frame().focusStep, FocusStep::Up);
    // The vertical axis is centred first; left at -1.0 it would outweigh the -0.9 to the left.
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f));
    input.Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.9f));
    EXPECT_EQ(Frame().focusStep, FocusStep::Left);
    // The D-pad wins over the stick while held.
    input.Feed(PadButton(true, SDL_CONTROLLER_BUTTON_DPAD_UP));
    EXPECT_EQ(Frame().focusStep, FocusStep::Up);
}

// A gamepad plugged in while the game runs is opened, and closed when it goes, with what it
// held: a virtual one stands in for the real thing.
TEST_F(SdlInputTest, GamepadsComeAndGoWhileTheGameRuns) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    // Gives a device index, or a negative number on failure. The index is not the instance id that
    // a joystick is looked up by further down.
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Carries SDL's queued events to the input and then polls a frame. The pad's arrival, its
    // buttons and its removal reach the input this way, so each change needs a pump before it can
    // be checked.
    const auto pump = [this] {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            input.Feed(e);
        }
        return Frame();
    };
    pump();
    ASSERT_EQ(input.GamepadCount(), 1);

    // SDL finds a joystick by instance id only once it has been opened, so a non-null result also
    // shows that the input opened the pad.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    EXPECT_EQ(pump().focusStep, FocusStep::Right);

    // The test detaches the pad with D-pad right still pressed and sends no release of its own.
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(input.GamepadCount(), 0);
    // By now a direction still held would repeat, so None shows that it was dropped and was not
    // merely between two steps.
    fakeNow += HeldDirection::FIRST_DELAY;
    EXPECT_EQ(Frame().focusStep, FocusStep::None) << "what it held went with it";
}

}  // namespace
}  // namespace hr
