/*
 * Brings the game to its home screen and gives the screen tests short ways to press buttons, start
 * a run, miss a drop and read what is shown. Clicks and taps go through the input path, while
 * starting a run calls the UI controller directly. UrlRecorder catches links the game opens, so no
 * browser is started.
 */
#include "tests/game/results/results_fixture.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"

namespace hr::test {

// A constructor cannot use the ASSERT macros, which return from the function, so a home screen
// that never comes is recorded as a failure after 600 steps.
ScreensWorld::ScreensWorld() {
    // The boot panel goes at its routine's next wake-up, after the home screen has come.
    const bool home = StepUntil(
        [this] {
            return !controller().IsOnAppBoot && Shown(ui().Home.HomeUIRoot) &&
                   !Shown(ui().Boot.BootloaderRoot);
        },
        600);
    EXPECT_TRUE(home) << "the home screen did not come up";
}

UIController& ScreensWorld::ui() {
    GameObject* go = GameObject::Find("UIController");
    EXPECT_NE(go, nullptr);
    return *go->GetComponent<UIController>();
}

PopUpDialogController& ScreensWorld::dialogs() {
    GameObject* root = ui().PopUpDialogRoot.Get();
    EXPECT_NE(root, nullptr);
    return *root->GetComponent<PopUpDialogController>();
}

// The tap lands on the middle of the element, so whatever lies on top there receives it. A failed
// ASSERT leaves only this function, and the calling test goes on.
void ScreensWorld::Click(std::string_view name) {
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << "no active " << name;
    RectTransform* rect = go->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr) << name << " is not a UI element";
    Tap(Canvas::CanvasToScreen(rect->WorldRect().Center()));
    Step(2);
}

void ScreensWorld::StartClassicRun() {
    ui().StartGameImmediately(0);
    classic().tileSpeed = 0.0f;
    Step();
}

void ScreensWorld::MissDrop() {
    StackOriginal& e = classic();
    // The position is absolute and suits a floor sliding along X over a tower still at the origin,
    // as on a run's first drop.
    e.MovingFloor()->transform().SetLocalPosition({3.5f, 0.8f, 0.0f});
    e.tileSpeed = 0.0f;
    TapPlayArea();
    Step(1);
}

void ScreensWorld::WaitForScene() {
    Step(3);
}

UrlRecorder::UrlRecorder() {
    // The opener holds a pointer to this recorder, so it must be removed before the recorder goes,
    // which the destructor does.
    Application::SetUrlOpener([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
}

UrlRecorder::~UrlRecorder() {
    Application::SetUrlOpener({});
}

// A destroyed object counts as not shown, and so does an active one under an inactive parent.
bool Shown(const ObjectRef<GameObject>& object) {
    GameObject* go = object.Get();
    return go != nullptr && go->ActiveInHierarchy();
}

std::string TextOf(const ObjectRef<Label>& label) {
    Label* l = label.Get();
    // A missing label yields a readable marker, so a failed comparison tells it apart from an
    // empty label.
    return l != nullptr ? l->Text() : std::string("<no label>");
}

}  // namespace hr::test
