#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "tests/game/game_harness.h"

namespace hr {
class GameObject;
class Label;
class PopUpDialogController;
class UIController;
}  // namespace hr

namespace hr::test {

// The game scene with its screens, waited on until the home screen shows. Buttons are tapped
// through the real input path: the centre of their rectangle in screen pixels.
class ScreensWorld : public GameWorld {
public:
    ScreensWorld();

    // Of the current scene (a reload brings a new one).
    UIController& ui();
    PopUpDialogController& dialogs();

    // Taps the first active object with that name and runs the frames of the press and the
    // release; fails the test when there is no such object.
    void Click(std::string_view name);
    // Starts a Classic run the way a restart does, then stops the sliding floor.
    void StartClassicRun();
    // Drops the sliding floor far off the tower; the frame of the drop has run.
    void MissDrop();
    // Waits for the restarted or reloaded scene's first frames.
    void WaitForScene();
};

// Records the pages the game asks to open instead of opening a browser, while it lives.
class UrlRecorder {
public:
    UrlRecorder();
    ~UrlRecorder();
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;
    std::vector<std::string> opened;
};

bool Shown(const ObjectRef<GameObject>& object);
std::string TextOf(const ObjectRef<Label>& label);

}  // namespace hr::test
