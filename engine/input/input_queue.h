#pragma once

#include <deque>

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace hr {

// What a window backend saw since the last frame, in order, turned into one frame's state at a
// time: a second press (or release, or focus step) in one frame waits for the next, so none is
// lost.
class InputQueue {
public:
    // One thing the player did; positions are drawable pixels with the origin bottom-left.
    enum class Kind { Move, Down, Up, Scroll, KeyDown, KeyUp, Back, Focus };
    // One entry of the queue.
    struct Action {
        // What the player did.
        Kind kind;
        // Where, for pointer actions.
        glm::vec2 position{0.0f};
        float value = 0.0f;  // wheel steps, for Scroll
        // Which key, for KeyDown and KeyUp.
        Key key = Key::Space;
        bool fromKeyboard = false;         // a play-area tap made by Space, Enter or A
        FocusStep step = FocusStep::None;  // for Focus
    };

    // Adds one action at the end.
    void Push(const Action& action) { pending_.push_back(action); }
    // Applies the actions of this frame to `state` (see the class comment).
    void Drain(InputState& state);
    // Actions not applied yet.
    std::size_t Size() const { return pending_.size(); }

private:
    std::deque<Action> pending_;
};

}  // namespace hr
