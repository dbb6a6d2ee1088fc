#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "tests/game/game_harness.h"

namespace hr {
enum class GameMode : int;
class GameObject;
class Label;
class PopUpDialogController;
class StackEngine;
class UIController;
}  // namespace hr

namespace hr::test {

// The game scene with its screens, past the boot: the home screen is up and the boot panel
// has gone (at its routine's next wake-up, a little after the home screen came). A run started
// from the launch options has no home screen to wait for. Buttons are pressed through the real
// input path, at the centre of their rectangle in screen pixels.
class ScreensWorld : public GameWorld {
public:
    // Launches the game and steps until the home screen is up and the boot panel gone.
    explicit ScreensWorld(const Options& options = {});

    // Of the current scene (a reload brings a new one).
    UIController& ui();
    // The dialog overlay's panel switcher, of the current scene.
    PopUpDialogController& dialogs();

    // Screen pixels of the centre of an object's rectangle.
    static glm::vec2 ScreenPoint(const GameObject& object);
    // Taps the object and runs the frames of the press and the release.
    void Click(const GameObject& object);
    // The same for the first active object with that name; fails the test when there is none.
    void Click(std::string_view name);
    // Starts a run of `mode` the way the screens do, with the sliding floor held still.
    StackEngine& StartRun(GameMode mode);
    // Drops the Classic sliding floor far off the tower; the frame of the drop has run.
    void MissDrop();
    // The frames of a scene reload and the new scene's start-up.
    void WaitForReload();
};

// Records the pages the game asks to open instead of opening a browser, while it lives.
class UrlRecorder {
public:
    // Puts itself in the browser's place.
    UrlRecorder();
    ~UrlRecorder();
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;
    // The pages asked for, in order.
    std::vector<std::string> opened;
};

// The object is there and active in the hierarchy.
bool Shown(const ObjectRef<GameObject>& object);
// The label's text, or "(no label)".
std::string TextOf(const ObjectRef<Label>& label);
// The scale of what pops in an overlay (its content, or the overlay itself).
float PopScale(const ObjectRef<GameObject>& overlay);
// Puts the sliding floor at `v` on its axis.
void PutAt(StackEngine& engine, float v);

}  // namespace hr::test
