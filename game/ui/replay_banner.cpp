/*
 * Sets the banner, its hint and the replay button from the current replay session after each
 * update, writing only what differs.
 */
#include "game/ui/replay_banner.h"

#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "game/core/replay_session.h"

namespace hr {

void ReplayBanner::LateUpdate() {
    const ReplaySession* session = ReplaySession::Current();
    const bool playing = session != nullptr && session->Playing();
    GameObject* banner = Banner.Get();
    if (banner == nullptr) {
        return;
    }
    if (banner->ActiveSelf() != playing) {
        banner->SetActive(playing);
    }
    if (GameObject* button = ReplayButton.Get();
        button != nullptr && button->ActiveSelf() == playing) {
        button->SetActive(!playing);
    }
    // Playing implies that a session exists, so it can be read here without another null test.
    if (Label* hint = Hint.Get(); hint != nullptr && playing) {
        const char* text = session->AtEnd() ? "TAP OR ESC TO LEAVE" : "TAP TO SKIP - ESC TO LEAVE";
        if (hint->Text() != text) {
            hint->SetText(text);
        }
    }
}

}  // namespace hr
