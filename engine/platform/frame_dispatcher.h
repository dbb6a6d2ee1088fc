#pragma once

#include <functional>

namespace hr {

// Runs work on a later frame, never inside the call that asked for it, so a caller can finish
// setting up (subscribing, storing a handle) before any completion arrives.
class FrameDispatcher {
public:
    virtual ~FrameDispatcher() = default;
    // Runs `job` on a later frame, in the order posted.
    virtual void Post(std::function<void()> job) = 0;

    // Posts to the current World (World::PostNextFrame). Work posted while no world is current
    // waits and goes to the next world that is.
    static FrameDispatcher& ToWorld();
};

}  // namespace hr
