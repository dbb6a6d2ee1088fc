/*
 * Drives the running game scene for the UI tests, from the end of the boot to taps on single
 * objects. The controller is looked up by name on each call, so it belongs to the scene that is
 * loaded now. Click turns an object into a screen point and steps the frames of the tap. StartRun
 * stops the sliding floor, after which PutAt can place it by hand before a drop.
 */
#include "tests/game/ui/screens_fixture.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/ui/ui_controller.h"

namespace hr::test {

ScreensWorld::ScreensWorld() : ScreensWorld(Options{}) {}

ScreensWorld::ScreensWorld(const Options& options) : GameWorld(options) {
    const bool home = StepUntil([this] { return Shown(ui().Home.HomeUIRoot); }, 30);
    // With a launch mode or autoplay set, a home screen that does not show within the wait is no
    // failure.
    if (options.launch.mode.empty() && options.launch.autoplay.empty()) {
        EXPECT_TRUE(home) << "the home screen follows the boot data";
    }
}

UIController& ScreensWorld::ui() {
    GameObject* obj = GameObject::Find("UIController");
    EXPECT_NE(obj, nullptr);
    return *obj->GetComponent<UIController>();
}

glm::vec2 ScreensWorld::ScreenPoint(const GameObject& object) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    EXPECT_NE(rect, nullptr) << object.Name();
    return Canvas::CanvasToScreen(rect->WorldRect().Center());
}

void ScreensWorld::Click(const GameObject& object) {
    EXPECT_TRUE(object.ActiveInHierarchy()) << object.Name() << " is not on screen";
    Tap(ScreenPoint(object));
    Step(3);
}

StackEngine& ScreensWorld::StartRun(int mode) {
    ui().StartGameImmediately(mode);
    Step();
    GameObject& s = stack();
    StackEngine* engine = nullptr;
    // The mode is read back from the controller, and any mode but Pro and Timer runs on
    // StackOriginal.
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
    // At zero speed the floor stays where PutAt leaves it, so a drop's offset does not depend on
    // frame timing.
    engine->tileSpeed = 0.0f;
    return *engine;
}

void ScreensWorld::WaitForReload() {
    Step(2);
}

bool Shown(const ObjectRef<GameObject>& object) {
    // An empty reference counts as not shown, and so does an object under an inactive parent.
    const GameObject* go = object.Get();
    return go != nullptr && go->ActiveInHierarchy();
}

std::string TextOf(const ObjectRef<Label>& label) {
    const Label* l = label.Get();
    return l != nullptr ? l->Text() : std::string("(no label)");
}

void PutAt(StackEngine& engine, float v) {
    Transform& t = engine.MovingFloor()->transform();
    // The whole position is read, changed on one axis and written back, which keeps the other two
    // coordinates.
    glm::vec3 p = t.LocalPosition();
    (engine.isMoveOnX ? p.x : p.z) = v;
    t.SetLocalPosition(p);
}

}  // namespace hr::test
