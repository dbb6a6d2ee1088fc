#include "engine/ui/label.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_style.h"
#include "game/ui/replay_banner.h"

namespace hr {

void BuildReplayBanner(World& /*world*/, UIController& /*ui*/, Transform& canvas) {
    GameObject& holder = UiStyle::Fill(canvas, "Replay");
    ReplayBanner& replay = holder.AddComponent<ReplayBanner>();
    // High on the screen, over the score's line, so the tower and the result stay in view.
    GameObject& banner =
        UiStyle::Node(holder.transform(), "Replay Banner",
                      {{0.0f, -36.0f}, {420.0f, 150.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}});
    UiStyle::Banner(banner.transform(), "Replay Title", "REPLAY",
                    {{0.0f, 0.0f}, {300.0f, 96.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}}, UiStyle::VIOLET);
    replay.Hint =
        &UiStyle::Text(banner.transform(), "Replay Hint", "", UiStyle::SMALL_SIZE,
                       {{0.0f, 0.0f}, {420.0f, 44.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}}, UiStyle::TEXT);
    replay.Banner = &banner;
    banner.SetActive(false);
}

}  // namespace hr
