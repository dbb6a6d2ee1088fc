/*
 * Boots a game world as far as the home screen and then lets tests drive it like a player. Buttons
 * are found by name or object, turned into a screen point and tapped, while runs are started
 * through the UI controller and handed back as the engine that plays them. The free functions read
 * what the screens show and move the sliding floor. Lookups go to the scene on every call, so they
 * still work after a reload.
 */
#include "tests/game/screens_world.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_controller.h"

namespace hr::test {

ScreensWorld::ScreensWorld(const Options& options) : GameWorld(options) {
    // The result is only kept here, because a run started from the launch options may never show
    // the home screen and must not fail for it.
    const bool home = StepUntil([this] { return Shown(ui().Home.HomeUIRoot); }, 30);
    if (!options.launch.mode.empty() || !options.launch.autoplay.empty()) {
        return;  // a run from the command line: the home screen waits for its end
    }
    EXPECT_TRUE(home) << "the home screen follows the boot data";
    const bool settled = StepUntil(
        [this] {
            // The home screen can be up while the boot panel still covers it, so all three
            // conditions must hold in the same frame.
            return !controller().IsOnAppBoot && Shown(ui().Home.HomeUIRoot) &&
                   !Shown(ui().Boot.BootloaderRoot);
        },
        600);
    EXPECT_TRUE(settled) << "the boot panel did not go";
}

UIController& ScreensWorld::ui() {
    GameObject* obj = GameObject::Find("UIController");
    EXPECT_NE(obj, nullptr);
    return *obj->GetComponent<UIController>();
}

PopUpDialogController& ScreensWorld::dialogs() {
    GameObject* root = ui().PopUpDialogRoot.Get();
    EXPECT_NE(root, nullptr);
    return *root->GetComponent<PopUpDialogController>();
}

glm::vec2 ScreensWorld::ScreenPoint(const GameObject& object) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    EXPECT_NE(rect, nullptr) << object.Name() << " is not a UI element";
    return Canvas::CanvasToScreen(rect->WorldRect().Center());
}

void ScreensWorld::Click(const GameObject& object) {
    EXPECT_TRUE(object.ActiveInHierarchy()) << object.Name() << " is not on screen";
    Tap(ScreenPoint(object));
    Step(2);
}

// A failed ASSERT leaves only this method; the calling test goes on.
void ScreensWorld::Click(std::string_view name) {
    const GameObject* object = GameObject::Find(name);
    ASSERT_NE(object, nullptr) << "no active " << name;
    Click(*object);
}

// The engine is chosen from the mode the controller reports after one frame, not from the
// argument. Modes other than Pro and Timer get the StackOriginal component.
StackEngine& ScreensWorld::StartRun(GameMode mode) {
    ui().StartGameImmediately(mode);
    Step();
    GameObject& s = stack();
    StackEngine* engine = nullptr;
    switch (controller().CurrentGameMode) {
        case GameMode::Pro:
            engine = s.GetComponent<StackPro>();
            break;
        case GameMode::Timer:
            engine = s.GetComponent<StackTimer>();
            break;
        default:
            engine = s.GetComponent<StackOriginal>();
            break;
    }
    engine->tileSpeed = 0.0f;
    return *engine;
}

// The floor goes to x 3.5 and z 0 whichever axis it slides on, and its speed is zeroed before the
// tap so that it cannot drift back.
void ScreensWorld::MissDrop() {
    StackOriginal& e = classic();
    e.MovingFloor()->transform().SetLocalPosition({3.5f, 0.8f, 0.0f});
    e.tileSpeed = 0.0f;
    TapPlayArea();
    Step(1);
}

void ScreensWorld::WaitForReload() {
    Step(3);
}

// The opener holds a pointer to this recorder, which is why the recorder cannot be copied and has
// to withdraw the opener when it goes.
UrlRecorder::UrlRecorder() {
    Application::SetUrlOpener([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
}

UrlRecorder::~UrlRecorder() {
    Application::SetUrlOpener({});
}

bool Shown(const ObjectRef<GameObject>& object) {
    const GameObject* go = object.Get();
    return go != nullptr && go->ActiveInHierarchy();
}

std::string TextOf(const ObjectRef<Label>& label) {
    const Label* l = label.Get();
    return l != nullptr ? l->Text() : std::string("(no label)");
}

// Reads only the x scale. A missing overlay fails the test and gives 0.
float PopScale(const ObjectRef<GameObject>& overlay) {
    GameObject* root = overlay.Get();
    EXPECT_NE(root, nullptr);
    if (root == nullptr) {
        return 0.0f;
    }
    ScreenPanel* panel = root->GetComponent<ScreenPanel>();
    return (panel != nullptr ? panel->PopTarget() : root->transform()).LocalScale().x;
}

// Changes one coordinate and keeps the others: with isMoveOnX set, a floor at (1, 2, 3) and v =
// 0.5 ends at (0.5, 2, 3).
void PutAt(StackEngine& engine, float v) {
    Transform& t = engine.MovingFloor()->transform();
    glm::vec3 p = t.LocalPosition();
    (engine.isMoveOnX ? p.x : p.z) = v;
    t.SetLocalPosition(p);
}

}  // namespace hr::test
