#pragma once

namespace hr {

class Transform;
class UIController;
class World;

// The screens of the game scene. BuildUi makes the canvas and calls each builder in turn; a
// builder puts its panels under `canvas` (a full-screen rectangle in canvas units, y up) and
// hands the panels, labels and buttons the controller works with to `ui`. Later builders are
// drawn on top of earlier ones.
void BuildUi(World& world, UIController& ui);

// Boot panel, home screen (title, coins, mode buttons, shop, leaderboard, achievements, free
// coins, sound switch, version) and the empty skin-shop panel.
void BuildBootAndHome(World& world, UIController& ui, Transform& canvas);
// The skin shop's entry template under the shop's list `items`, handed to the scene's
// BuildingSkinner (made before the screens) to fill from the catalogue.
void BuildSkinShopItems(Transform& items);
// The in-game display: score, best, coins, pause button, pop-up templates, Timer clock and
// the time's-up banner.
void BuildInGame(World& world, UIController& ui, Transform& canvas);
// The pause screen with its banner, buttons and the resume countdown.
void BuildPause(World& world, UIController& ui, Transform& canvas);
// The result screen.
void BuildResultScreens(World& world, UIController& ui, Transform& canvas);
// The second-chance panel with its countdown ring.
void BuildSecondChance(World& world, UIController& ui, Transform& canvas);
// The dialog overlay: a blocking backdrop, its panels (the settings among them) and the
// PopUpDialogController.
void BuildDialogOverlay(World& world, UIController& ui, Transform& canvas);
// The local platform's leaderboard and achievement screens, above everything else.
void BuildPlatformScreens(World& world, UIController& ui, Transform& canvas);
// The achievement card, over every screen; it waits while an overlay with buttons is up.
void BuildAchievementToast(World& world, UIController& ui, Transform& canvas);
// The "REPLAY" banner over everything while a recorded run plays.
void BuildReplayBanner(World& world, UIController& ui, Transform& canvas);
// The focus ring that keyboard and gamepad players steer, on its own canvas above the rest.
void BuildFocusRing(World& world, UIController& ui);

}  // namespace hr
