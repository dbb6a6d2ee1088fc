/*
 * Hands jobs to the current world's next frame and holds them in order while there is none. Held
 * jobs move on at the next Post that finds a world.
 */
#include "engine/platform/frame_dispatcher.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace hr {
namespace {

class WorldDispatcher final : public FrameDispatcher {
public:
    void Post(std::function<void()> job) override {
        World* world = World::Current();
        if (world == nullptr) {
            // Warns only for the first job held, not for each one after it.
            if (waiting_.empty()) {
                Log::Warning("no world is running; completions wait for one");
            }
            waiting_.push_back(std::move(job));
            return;
        }
        // Older jobs go first, so posting order is kept.
        for (auto& w : waiting_) {
            world->PostNextFrame(std::move(w));
        }
        waiting_.clear();
        world->PostNextFrame(std::move(job));
    }

private:
    std::vector<std::function<void()>> waiting_;
};

}  // namespace

FrameDispatcher& FrameDispatcher::ToWorld() {
    static WorldDispatcher dispatcher;
    return dispatcher;
}

}  // namespace hr
