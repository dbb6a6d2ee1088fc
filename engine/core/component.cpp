/*
 * Turns calls on a component into requests to its owner's world, which activates it and runs its
 * routines. The transform and routine calls go straight through the owner, so the component must
 * be attached to an object first. Only the enabled state can be changed or read without one.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace hr {

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the world is told, so IsActiveAndEnabled already gives the new answer to
    // whatever runs from here.
    enabled_ = enabled;
    if (owner_ == nullptr || !owner_->ActiveInHierarchy()) {
        return;
    }
    if (enabled) {
        owner_->world().ActivateComponent(*this);
    } else {
        owner_->world().DeactivateComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ != nullptr && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return owner_->world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    owner_->world().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    owner_->world().StopRoutinesOf(*this);
}

namespace {
Routine RepeatRoutine(std::function<void()> fn, float delay, float interval,
                      std::string ownerName) {
    // A delay of 0 skips this wait, so the first call happens inside InvokeRepeating itself.
    if (delay > 0.0f) {
        co_await WaitSeconds(delay);
    }
    for (;;) {
        // A throw is logged and the loop goes on to its next wait.
        CatchAndLog(fn, [&] { return ownerName + ": repeating call"; });
        co_await WaitSeconds(interval);
    }
}
}  // namespace

RoutineHandle Component::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
    return StartRoutine(RepeatRoutine(std::move(fn), delay, interval, World::Describe(*this)));
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    // The demangler's buffer comes from malloc; name holds a copy by now, and free accepts null.
    std::free(demangled);
    // Logs name the class alone, without its namespaces.
    const auto cut = name.rfind("::");
    // For "hr::Door" cut is 2, so the name starts at 4: "Door".
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace hr
