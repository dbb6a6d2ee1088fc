#include "engine/input/web_input.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

namespace hr {
namespace {

constexpr const char* CANVAS = "#canvas";
using Kind = InputQueue::Kind;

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
    const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
                                                           : 2;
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
    return static_cast<WebInput*>(user)->KeyEvent(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN,
                                                  e->repeat != 0)
               ? EM_TRUE
               : EM_FALSE;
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
}

}  // namespace

WebInput::WebInput() {
    Listen(this, true);
}

WebInput::~WebInput() {
    Listen(this, false);
}

void WebInput::SetSizes(glm::vec2 cssSize, glm::ivec2 drawableSize) {
    cssSize_ = glm::max(cssSize, glm::vec2(1.0f));
    drawableSize_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
}

void WebInput::SetFocused(bool focused) {
    focused_ = focused;
    if (!focused) {
        backArmed_ = false;
    }
}

glm::vec2 WebInput::ToPixels(glm::vec2 css) const {
    const glm::vec2 scale = drawableSize_ / cssSize_;
    return {css.x * scale.x, drawableSize_.y - css.y * scale.y};
}

void WebInput::Mouse(bool down, glm::vec2 css) {
    if (down == mouseDown_) {
        return;
    }
    mouseDown_ = down;
    queue_.Push({down ? Kind::Down : Kind::Up, ToPixels(css)});
}

void WebInput::MouseMove(glm::vec2 css) {
    queue_.Push({Kind::Move, ToPixels(css)});
}

void WebInput::Wheel(float steps) {
    queue_.Push({Kind::Scroll, {}, steps});
}

void WebInput::Finger(long id, int phase, glm::vec2 css) {
    const glm::vec2 at = ToPixels(css);
    if (phase == 0) {
        // Only the first finger steers the pointer; a second one is ignored.
        if (!fingerDown_) {
            fingerDown_ = true;
            finger_ = id;
            queue_.Push({Kind::Down, at});
        }
    } else if (fingerDown_ && id == finger_) {
        if (phase == 2) {
            fingerDown_ = false;
            queue_.Push({Kind::Up, at});
        } else {
            queue_.Push({Kind::Move, at});
        }
    }
}

bool WebInput::KeyEvent(std::string_view code, bool down, bool repeat) {
    Key key;
    if (code == "Space") {
        key = Key::Space;
    } else if (code == "Enter" || code == "NumpadEnter") {
        key = Key::Enter;
    } else if (code == "Escape") {
        key = Key::Escape;
    } else {
        return false;
    }
    if (down && repeat) {
        return true;
    }
    queue_.Push({down ? Kind::KeyDown : Kind::KeyUp, {}, 0.0f, key});
    if (key == Key::Space || key == Key::Enter) {
        // A tap on the middle of the play area, for players without a mouse at hand.
        const int before = keyboardPresses_;
        keyboardPresses_ = down ? keyboardPresses_ + 1 : std::max(keyboardPresses_ - 1, 0);
        if (before == 0 && keyboardPresses_ == 1) {
            queue_.Push({Kind::Down, drawableSize_ * 0.5f, 0.0f, key, true});
        } else if (before == 1 && keyboardPresses_ == 0) {
            queue_.Push({Kind::Up, drawableSize_ * 0.5f, 0.0f, key, true});
        }
    } else if (down) {
        backArmed_ = focused_;
    } else if (backArmed_) {
        backArmed_ = false;
        queue_.Push({Kind::Back});
    }
    return true;
}

void WebInput::Poll(const InputState& /*previous*/, InputState& state) {
    state.background = hidden_ || !focused_;
    queue_.Drain(state);
}

}  // namespace hr
