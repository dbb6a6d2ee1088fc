/*
 * Builds the replay strip at the bottom of the screen and wires it to a ReplayBanner. That
 * component sits on the holder, not on the banner it controls, so it stays active while the banner
 * is hidden.
 */
#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_style.h"
#include "game/ui/replay_banner.h"
#include "game/ui/ui_controller.h"

namespace hr {

void BuildReplayBanner(World& /*world*/, UIController& ui, Transform& canvas) {
    GameObject& holder = UiStyle::Fill(canvas, "Replay");
    ReplayBanner& replay = holder.AddComponent<ReplayBanner>();
    // Low on the screen, under the result's buttons, clear of the score and the banners above.
    GameObject& banner =
        UiStyle::Node(holder.transform(), "Replay Banner",
                      {{0.0f, 4.0f}, {460.0f, 104.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}});
    UiStyle::Banner(banner.transform(), "Replay Title", "REPLAY",
                    {{0.0f, 0.0f}, {240.0f, 60.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}}, UiStyle::VIOLET);
    replay.Hint =
        &UiStyle::Text(banner.transform(), "Replay Hint", "", UiStyle::SMALL_SIZE,
                       {{0.0f, 0.0f}, {460.0f, 40.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}}, UiStyle::TEXT);
    replay.Banner = &banner;
    // The result screen has to be built before this, and its button must keep the name "Replay
    // Button". If either is not found, ReplayButton is left as it was.
    if (GameObject* main = ui.Result.MainResult.Get()) {
        if (Transform* button = main->transform().Find("Replay Button")) {
            replay.ReplayButton = &button->gameObject();
        }
    }
    banner.SetActive(false);
}

}  // namespace hr
