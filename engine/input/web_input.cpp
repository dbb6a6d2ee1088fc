#include "engine/input/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/core/log.h"

// Whether the page is on a touch screen, read once: before the first touch, the screens name
// the finger rather than the mouse.
EM_JS(int, PageHasTouchScreen, (), {
    const coarse = !!window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    return coarse || navigator.maxTouchPoints > 0 ? 1 : 0;
});

namespace hr {
namespace {

constexpr const char* CANVAS = "#canvas";

glm::vec2 Client(long x, long y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* input = static_cast<WebInput*>(user);
    const glm::vec2 at = Client(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        input->MouseMove(at);
        return EM_FALSE;
    }
    if (e->button != 0) {
        return EM_FALSE;
    }
    input->Mouse(type == EMSCRIPTEN_EVENT_MOUSEDOWN, at);
    return EM_FALSE;
}

EM_BOOL OnWheel(int /*type*/, const EmscriptenWheelEvent* e, void* user) {
    // A line or a notch of about 100 pixels is one step; away from the player is positive.
    double steps = -e->deltaY;
    if (e->deltaMode == DOM_DELTA_PIXEL) {
        steps /= 100.0;
    } else if (e->deltaMode == DOM_DELTA_PAGE) {
        steps *= 3.0;
    }
    static_cast<WebInput*>(user)->Wheel(static_cast<float>(steps));
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* input = static_cast<WebInput*>(user);
    const FingerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? FingerPhase::Down
                              : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? FingerPhase::Move
                                                                   : FingerPhase::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) {
            input->Finger(t.identifier, phase, Client(t.clientX, t.clientY));
        }
    }
    // Taken here: no page scroll, no zoom and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    const bool command = e->ctrlKey != 0 || e->altKey != 0 || e->metaKey != 0;
    return static_cast<WebInput*>(user)->KeyEvent(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN,
                                                  e->repeat != 0, e->shiftKey != 0, command)
               ? EM_TRUE
               : EM_FALSE;
}

EM_BOOL OnGamepad(int type, const EmscriptenGamepadEvent* e, void* user) {
    const bool connected = type == EMSCRIPTEN_EVENT_GAMEPADCONNECTED;
    if (connected && std::strcmp(e->mapping, "standard") != 0) {
        Log::Warning(std::string("the gamepad \"") + e->id +
                     "\" has no standard layout in this browser; it is not read");
    }
    static_cast<WebInput*>(user)->PadConnected(connected);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* /*e*/, void* user) {
    static_cast<WebInput*>(user)->SetFocused(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

void Listen(void* user, bool on) {
    void* u = on ? user : nullptr;
    const auto mouse = on ? OnMouse : nullptr;
    const auto touch = on ? OnTouch : nullptr;
    const auto key = on ? OnKey : nullptr;
    const auto focus = on ? OnFocus : nullptr;
    emscripten_set_mousedown_callback(CANVAS, u, EM_TRUE, mouse);
    // Releases and moves outside the canvas still end a press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, mouse);
    emscripten_set_wheel_callback(CANVAS, u, EM_TRUE, on ? OnWheel : nullptr);
    emscripten_set_touchstart_callback(CANVAS, u, EM_TRUE, touch);
    emscripten_set_touchmove_callback(CANVAS, u, EM_TRUE, touch);
    emscripten_set_touchend_callback(CANVAS, u, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(CANVAS, u, EM_TRUE, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, key);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, focus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, focus);
    // Not offered without the browser's gamepad interface; the page then has none.
    emscripten_set_gamepadconnected_callback(u, EM_TRUE, on ? OnGamepad : nullptr);
    emscripten_set_gamepaddisconnected_callback(u, EM_TRUE, on ? OnGamepad : nullptr);
}

// The keys the game reads, by their DOM code.
constexpr struct {
    std::string_view code;
    Key key;
} KEYS[] = {{"Space", Key::Space},    {"Enter", Key::Enter},      {"NumpadEnter", Key::Enter},
            {"Escape", Key::Escape},  {"ArrowUp", Key::Up},       {"ArrowDown", Key::Down},
            {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"Tab", Key::Tab}};

// The buttons of the browser's standard layout that the game reads.
constexpr struct {
    int index;
    PadButtonBit bit;
} STANDARD_BUTTONS[] = {{0, PAD_A},     {1, PAD_B},     {9, PAD_START}, {12, PAD_UP},
                        {13, PAD_DOWN}, {14, PAD_LEFT}, {15, PAD_RIGHT}};

}  // namespace

WebInput::WebInput() : input_(PageHasTouchScreen() != 0 ? InputDevice::Touch : InputDevice::Mouse) {
    Listen(this, true);
}

WebInput::~WebInput() {
    Listen(this, false);
}

void WebInput::SetSizes(glm::vec2 cssSize, glm::ivec2 drawableSize) {
    cssSize_ = glm::max(cssSize, glm::vec2(1.0f));
    drawableSize_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
    input_.SetDrawableSize(drawableSize_);
}

glm::vec2 WebInput::ToPixels(glm::vec2 css) const {
    const glm::vec2 scale = drawableSize_ / cssSize_;
    return {css.x * scale.x, drawableSize_.y - css.y * scale.y};
}

bool WebInput::KeyEvent(std::string_view code, bool down, bool repeat, bool shift, bool command) {
    const auto* it = std::find_if(std::begin(KEYS), std::end(KEYS),
                                  [code](const auto& k) { return k.code == code; });
    if (it == std::end(KEYS)) {
        return false;
    }
    const Key key = it->key;
    // A release always counts: its press may have come before Ctrl went down.
    if (command && down) {
        return false;
    }
    input_.KeyEvent(key, down, repeat, shift);
    return !command;
}

void WebInput::PadConnected(bool connected) {
    padsConnected_ = std::max(padsConnected_ + (connected ? 1 : -1), 0);
    if (!connected) {
        // The pads that stay come again with what they hold once it has been let go.
        input_.ForgetPads();
    }
}

void WebInput::SamplePads() {
    // Sampled only once the browser has announced a pad: it does so after the pad's first
    // press, and a page that may not use gamepads announces none.
    if (padsConnected_ == 0 || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    unsigned held = 0;
    glm::vec2 stick(0.0f);
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS ||
            pad.connected == 0 || std::strcmp(pad.mapping, "standard") != 0) {
            continue;
        }
        for (const auto& b : STANDARD_BUTTONS) {
            if (b.index < pad.numButtons && pad.digitalButton[b.index] != 0) {
                held |= b.bit;
            }
        }
        // With several pads, the stick pushed furthest steers.
        if (pad.numAxes >= 2) {
            const glm::vec2 s(static_cast<float>(pad.axis[0]), static_cast<float>(pad.axis[1]));
            if (glm::length(s) > glm::length(stick)) {
                stick = s;
            }
        }
    }
    input_.SetStick(stick);
    input_.SetPadButtons(held);
}

void WebInput::Poll(const InputState& /*previous*/, InputState& state) {
    state.background = hidden_ || !input_.Focused();
    // Away, the pads are not read: what they held was let go when the keyboard left.
    if (!state.background) {
        SamplePads();
    }
    input_.Poll(state);
}

}  // namespace hr
