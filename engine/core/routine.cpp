// Routine scheduling: the world's side of Component::StartRoutine and the awaitables.
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace hr {

namespace detail {
// Stamps the wait with the frame and phase it began in. ResumeRoutines compares these to avoid
// resuming a routine in the very pass where it suspended.
void BeginWait(Routine::promise_type& p, WaitKind kind, float seconds) {
    World* w = World::Current();
    p.wait = kind;
    p.waitFrame = w != nullptr ? w->Clock().frameCount : 0;
    p.waitPhase = w != nullptr ? w->CurrentPhase() : 0;
    p.resumeAt = (w != nullptr ? w->Clock().time : 0.0) + static_cast<double>(seconds);
}
}  // namespace detail

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    // Ownership of the coroutine frame moves to routines_; otherwise the destructor of `routine`
    // would destroy it on return.
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    const std::uint64_t id = ++nextRoutineId_;
    routines_.push_back(RoutineSlot{h, ObjectRef<Component>(&owner), id, false, false});
    // The coroutine is created suspended, so this resume runs it to its first wait. It may already
    // be finished when the caller gets the id, and stopping it then does nothing.
    ResumeOne(routines_.size() - 1);
    return RoutineHandle{id};
}

// Takes an index, not a reference, because the body may start further routines and make the vector
// reallocate.
bool World::ResumeOne(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    routines_[index].running = true;
    ++routineDepth_;
    {
        const detail::RunningComponentScope running(routines_[index].owner.Get());
        h.resume();
    }
    --routineDepth_;
    RoutineSlot& slot = routines_[index];  // the vector may have grown meanwhile
    slot.running = false;
    // A finished coroutine stays parked at its final suspend until destroyed here. A stop
    // requested from inside its own body only set `stopped`, and is carried out now that the body
    // has suspended.
    if (h.done() || slot.stopped) {
        // The exception lives in the promise, so it has to be logged before the frame is
        // destroyed.
        if (h.done() && h.promise().error) {
            CatchAndLog([&] { std::rethrow_exception(h.promise().error); },
                        [&] {
                            const Component* c = slot.owner.Get();
                            return c != nullptr ? Describe(*c) + " routine" : "routine";
                        });
        }
        h.destroy();

        slot.handle = {};
        slot.stopped = true;
        return false;
    }
    return true;
}

void World::ResumeRoutines(bool endOfFrame) {
    // Routines started during this pass lie past `count` and have already run to their first wait.
    const std::size_t count = routines_.size();
    const std::uint64_t frame = time_.frameCount;
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.handle || slot.stopped || slot.running) {
            continue;
        }
        Component* owner = slot.owner.Get();
        if (owner == nullptr || owner->IsDestroyed() || owner->gameObject().IsDestroyed()) {
            StopRoutine(RoutineHandle{slot.id});
            continue;
        }
        const Routine::promise_type& p = slot.handle.promise();
        bool ready = false;
        // A wait begun earlier in frame 10 ends in this pass of frame 10; one begun during the
        // pass itself has the end-of-frame phase and is held until frame 11.
        if (endOfFrame) {
            ready = p.wait == WaitKind::EndOfFrame &&
                    (p.waitFrame < frame || p.waitPhase < PHASE_END_OF_FRAME);
        } else if (p.wait == WaitKind::NextFrame) {
            ready = p.waitFrame < frame;
        } else if (p.wait == WaitKind::Seconds) {
            // The small tolerance absorbs rounding in the summed frame times. The frame test makes
            // even a wait of zero seconds last until the next frame.
            ready = p.waitFrame < frame && time_.time + 1e-6 >= p.resumeAt;
        }
        if (ready) {
            ResumeOne(i);
        }
    }
}

void World::StopRoutine(RoutineHandle handle) {
    if (!handle) {
        return;
    }
    for (RoutineSlot& slot : routines_) {
        if (slot.id == handle.id && slot.handle) {
            slot.stopped = true;
            // A running coroutine must not be destroyed under itself; ResumeOne does it once
            // control returns.
            if (!slot.running) {
                // Destroying the frame runs its locals' destructors; fine while it is parked.
                Routine::Handle h = slot.handle;
                // Cleared before the destroy, so a destructor that stops this routine again finds
                // no handle.
                slot.handle = {};
                h.destroy();
            }
            return;
        }
    }
}

void World::StopRoutinesOf(const Component& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = routines_[i];
        if (slot.handle && !slot.stopped && slot.owner.Slot() == owner.Slot() &&
            slot.owner.Generation() == owner.Generation()) {
            StopRoutine(RoutineHandle{slot.id});
        }
    }
}

void World::CompactRoutines() {
    // ResumeOne keeps an index into routines_ across the resume, and erasing slots would shift it.
    if (routineDepth_ > 0) {
        return;
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

std::size_t World::RoutineCount() const {
    return static_cast<std::size_t>(std::count_if(
        routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return bool(s.handle); }));
}

}  // namespace hr
