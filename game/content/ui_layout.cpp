#include "game/content/ui_layout.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen_column.h"
#include "game/content/ui_style.h"
#include "game/ui/ui_controller.h"

namespace hr {

void BuildUi(World& world, UIController& ui) {
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    UiStyle::InstallIconSheet(canvasObject);
    // The screens stand in a portrait column in the middle of the window, as wide as the
    // window up to 3:4; their backdrops still cover it all (UiStyle::Backdrop).
    GameObject& column = UiStyle::Fill(canvasObject.transform(), "Screens");
    column.AddComponent<ScreenColumn>().SetMaxAspect(UiStyle::COLUMN_ASPECT);
    Transform& canvas = column.transform();

    // Bottom to top: each screen is drawn over the ones made before it.
    BuildInGame(world, ui, canvas);
    BuildPause(world, ui, canvas);
    BuildResultScreens(world, ui, canvas);
    BuildSecondChance(world, ui, canvas);
    BuildBootAndHome(world, ui, canvas);
    BuildDialogOverlay(world, ui, canvas);
    BuildPlatformScreens(world, ui, canvas);
    BuildAchievementToast(world, ui, canvas);
    BuildReplayBanner(world, ui, canvas);
    BuildFocusRing(world, ui);
}

}  // namespace hr
