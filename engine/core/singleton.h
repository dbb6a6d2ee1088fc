#pragma once

#include "engine/core/game_object.h"

namespace hr {

// The one-live-instance pattern of components that survive scene reloads. The first instance
// claims Instance() in its Awake and is kept across loads; a later one (brought by a reloaded
// scene) destroys its own object and does nothing more.
//
//   void Awake() override { if (!ClaimInstance(*this)) return; ... }
//   void OnDestroy() override { ReleaseInstance(*this); }
template <typename T>
class Singleton {
public:
    // The live instance, or null before one has woken (or after it is gone).
    static T* Instance() { return instance_; }

protected:
    static bool ClaimInstance(T& self) {
        if (instance_ != nullptr && instance_ != &self) {
            Destroy(self.gameObject());
            return false;
        }
        instance_ = &self;
        DontDestroyOnLoad(self.gameObject());
        return true;
    }
    static void ReleaseInstance(T& self) {
        if (instance_ == &self) {
            instance_ = nullptr;
        }
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace hr
