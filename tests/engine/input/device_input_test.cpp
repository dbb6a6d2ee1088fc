#include <gtest/gtest.h>

#include <functional>

#include "engine/input/device_input.h"
#include "tests/engine/input/next_frame.h"

namespace hr {
namespace {

// The clock of a held direction's repeats, moved by the tests.
double fakeNow = 0.0;
double FakeClock() {
    return fakeNow;
}

constexpr int Idx(Key key) {
    return static_cast<int>(key);
}

// Polls like InputSystem does: held state and position carry over between frames.
class DeviceInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = 0.0;
        input.SetClock(&FakeClock);
        input.SetDrawableSize({200.0f, 100.0f});
    }
    InputState Frame() {
        const InputState previous = state;
        state = NextFrame(previous);
        input.Poll(state);
        return state;
    }
    DeviceInput input;
    InputState state;
};

// A backend that samples its pads (the browser) hands over what is held each frame; the
// changes are the presses and releases a backend with button events reports.
TEST_F(DeviceInputTest, SampledPadButtonsPressAndRelease) {
    input.SetPadButtons(PAD_A | PAD_START);
    InputState s = Frame();
    EXPECT_TRUE(s.down[Idx(Key::PadA)]);
    EXPECT_TRUE(s.down[Idx(Key::PadStart)]);
    EXPECT_TRUE(s.pointerDown);
    EXPECT_TRUE(s.pointerFromKeyboard);
    EXPECT_EQ(s.pointerPosition, glm::vec2(100.0f, 50.0f));

    input.SetPadButtons(PAD_A | PAD_START);
    s = Frame();
    EXPECT_FALSE(s.down[Idx(Key::PadA)]) << "still held is no new press";
    EXPECT_TRUE(s.held[Idx(Key::PadA)]);

    input.SetPadButtons(PAD_B);
    s = Frame();
    EXPECT_TRUE(s.up[Idx(Key::PadA)]);
    EXPECT_TRUE(s.up[Idx(Key::PadStart)]);
    EXPECT_TRUE(s.pointerUp);
    EXPECT_TRUE(s.down[Idx(Key::PadB)]);
    EXPECT_FALSE(s.backReleased);
    input.SetPadButtons(0);
    EXPECT_TRUE(Frame().backReleased) << "B goes back on release";
}

// Sampled, the D-pad steps at once and then repeats like the desktop's; the stick only past its
// dead zone.
TEST_F(DeviceInputTest, SampledDpadAndStickStepWithTheDesktopsRepeats) {
    const struct {
        unsigned held;
        glm::vec2 stick;
        FocusStep step;
    } cases[] = {
        {PAD_UP, {0.0f, 0.0f}, FocusStep::Up},      {PAD_DOWN, {0.0f, 0.0f}, FocusStep::Down},
        {PAD_LEFT, {0.0f, 0.0f}, FocusStep::Left},  {PAD_RIGHT, {0.0f, 0.0f}, FocusStep::Right},
        {0, {0.8f, 0.1f}, FocusStep::Right},        {0, {0.0f, -0.9f}, FocusStep::Up},
        {PAD_DOWN, {-1.0f, 0.0f}, FocusStep::Down},  // the D-pad wins over the stick
        {0, {0.4f, 0.0f}, FocusStep::None},          // inside the dead zone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        const double start = fakeNow;
        input.SetStick(c.stick);
        input.SetPadButtons(c.held);
        EXPECT_EQ(Frame().focusStep, c.step);
        EXPECT_EQ(Frame().focusStep, FocusStep::None);
        fakeNow = start + HeldDirection::FIRST_DELAY;
        EXPECT_EQ(Frame().focusStep, c.step) << "held, it repeats";
        input.SetStick({0.0f, 0.0f});
        input.SetPadButtons(0);
        fakeNow += HeldDirection::FIRST_DELAY;
        EXPECT_EQ(Frame().focusStep, FocusStep::None);
    }
}

// A pad that goes away lets go of what it held: a tap ends, B does not go back, and what was
// held then counts again only after it has been let go; other buttons count at once.
TEST_F(DeviceInputTest, ForgottenPadsLetGoOfWhatTheyHeld) {
    input.SetPadButtons(PAD_A | PAD_B | PAD_RIGHT);
    InputState s = Frame();
    ASSERT_TRUE(s.pointerDown);
    ASSERT_EQ(s.focusStep, FocusStep::Right);

    input.ForgetPads();
    s = Frame();
    EXPECT_TRUE(s.pointerUp);
    EXPECT_FALSE(s.held[Idx(Key::PadA)]);
    EXPECT_FALSE(s.held[Idx(Key::PadB)]);
    EXPECT_FALSE(s.backReleased);
    EXPECT_EQ(input.PadButtonsHeld(), 0u);

    input.SetPadButtons(PAD_A | PAD_RIGHT | PAD_START);
    fakeNow += HeldDirection::FIRST_DELAY;
    s = Frame();
    EXPECT_TRUE(s.down[Idx(Key::PadStart)]);
    EXPECT_FALSE(s.pointerDown) << "A was held through it";
    EXPECT_EQ(s.focusStep, FocusStep::None) << "and so was the D-pad";
    input.SetPadButtons(PAD_RIGHT);
    Frame();
    input.SetPadButtons(PAD_A | PAD_RIGHT);
    s = Frame();
    EXPECT_TRUE(s.pointerDown) << "pressed again, A counts";
    EXPECT_EQ(s.focusStep, FocusStep::None);
}

// The page hears no key-up for a key held while it loses the keyboard: every key held is let go
// then, without the back key, and the late release or a press without its repeat flag are
// not taken for new ones.
TEST_F(DeviceInputTest, LosingTheKeyboardLetsGoOfHeldKeys) {
    input.KeyEvent(Key::Space, true, false, false);
    input.KeyEvent(Key::Escape, true, false, false);
    ASSERT_TRUE(Frame().pointerDown);

    input.SetFocused(false);
    InputState s = Frame();
    EXPECT_TRUE(s.pointerUp);
    EXPECT_TRUE(s.up[Idx(Key::Space)]);
    EXPECT_FALSE(s.held[Idx(Key::Escape)]);
    EXPECT_FALSE(s.backReleased);

    input.SetFocused(true);
    input.KeyEvent(Key::Space, false, false, false);
    input.KeyEvent(Key::Escape, false, false, false);
    s = Frame();
    EXPECT_FALSE(s.up[Idx(Key::Space)]) << "its release was already taken";
    EXPECT_FALSE(s.backReleased);

    input.KeyEvent(Key::Tab, true, false, true);
    input.KeyEvent(Key::Tab, true, false, true);  // a down whose up was missed
    s = Frame();
    EXPECT_EQ(s.focusStep, FocusStep::Previous);
    EXPECT_TRUE(s.down[Idx(Key::Tab)]);
    s = Frame();
    EXPECT_EQ(s.focusStep, FocusStep::Previous) << "it steps like a repeat";
    EXPECT_FALSE(s.down[Idx(Key::Tab)]) << "and is no new press";
}

// Each kind of device becomes the last one used when it presses, moves or is pushed; letting
// go of what was held (a release, a lost keyboard, a pad gone) changes nothing.
TEST_F(DeviceInputTest, WhatActsLastIsTheLastDevice) {
    EXPECT_EQ(Frame().lastDevice, InputDevice::Mouse) << "before any input";
    EXPECT_EQ(DeviceInput(InputDevice::Touch).LastDevice(), InputDevice::Touch);

    const struct {
        const char* what;
        std::function<void(DeviceInput&)> act;
        InputDevice device;
    } steps[] = {
        {"a finger",
         [](DeviceInput& d) {
             d.Finger(7, FingerPhase::Down, {10.0f, 10.0f});
         },
         InputDevice::Touch},
        {"the finger lifted, then the mouse moved",
         [](DeviceInput& d) {
             d.Finger(7, FingerPhase::Up, {10.0f, 10.0f});
             d.MouseMove({20.0f, 20.0f});
         },
         InputDevice::Mouse},
        {"an arrow", [](DeviceInput& d) { d.KeyEvent(Key::Left, true, false, false); },
         InputDevice::Keyboard},
        {"A", [](DeviceInput& d) { d.PadButton(PAD_A, true); }, InputDevice::Gamepad},
        {"the keyboard lost, letting go of the arrow", [](DeviceInput& d) { d.SetFocused(false); },
         InputDevice::Gamepad},
        {"the mouse button",
         [](DeviceInput& d) {
             d.Mouse(true, {5.0f, 5.0f});
         },
         InputDevice::Mouse},
        {"the stick pushed, the button let go",
         [](DeviceInput& d) {
             d.SetFocused(true);
             d.SetStick({0.9f, 0.0f});
             d.Mouse(false, {5.0f, 5.0f});
         },
         InputDevice::Gamepad},
        {"the wheel", [](DeviceInput& d) { d.Wheel(1.0f); }, InputDevice::Mouse},
        {"the D-pad sampled", [](DeviceInput& d) { d.SetPadButtons(PAD_UP); },
         InputDevice::Gamepad},
        {"Space", [](DeviceInput& d) { d.KeyEvent(Key::Space, true, false, false); },
         InputDevice::Keyboard},
        {"the pads forgotten", [](DeviceInput& d) { d.ForgetPads(); }, InputDevice::Keyboard},
        {"nothing", [](DeviceInput&) {}, InputDevice::Keyboard},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(input);
        EXPECT_EQ(Frame().lastDevice, step.device);
    }
}

}  // namespace
}  // namespace hr
