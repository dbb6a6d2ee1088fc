#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "tests/game/game_harness.h"

namespace hr {
class GameObject;
class Label;
class StackEngine;
class UIController;
}  // namespace hr

namespace hr::test {

// The game scene with its screens, past the boot: the home screen is up. Buttons are pressed
// through the real input path, at the centre of their rectangle in screen pixels.
class ScreensWorld : public GameWorld {
public:
    ScreensWorld();
    explicit ScreensWorld(const Options& options);

    // Of the current scene (a reload brings a new one).
    UIController& ui();

    // Screen pixels of the centre of an object's rectangle.
    static glm::vec2 ScreenPoint(const GameObject& object);
    // Taps the object and runs the frames of the press and the release.
    void Click(const GameObject& object);
    // Starts a run of `mode` the way the screens do, with the sliding floor held still.
    StackEngine& StartRun(int mode);
    // The frames of a scene reload and the new scene's start-up.
    void WaitForReload();
};

bool Shown(const ObjectRef<GameObject>& object);
std::string TextOf(const ObjectRef<Label>& label);
// Puts the sliding floor at `v` on its axis.
void PutAt(StackEngine& engine, float v);

}  // namespace hr::test
