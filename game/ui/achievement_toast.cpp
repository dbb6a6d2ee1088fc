/*
 * Update works as a small state machine on showing_: empty means idle, a name means that
 * achievement's card is age_ seconds into its showing. It picks up news or, unless held, advances
 * age_; PlaceCard then turns age_ into an offset from rest_, which Awake reads first.
 */
#include "game/ui/achievement_toast.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/services/game_services.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

// 0 to 1 with a soft landing.
float EaseOut(float x) {
    const float t = std::clamp(x, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

}  // namespace

void AchievementToast::Awake() {
    if (GameObject* card = Card.Get()) {
        if (const RectTransform* rect = card->GetComponent<RectTransform>()) {
            rest_ = rect->AnchoredPosition();
        }
        card->SetActive(false);
    }
}

void AchievementToast::Update() {
    GameServices* services = GameServices::Instance();
    GameObject* card = Card.Get();
    if (services == nullptr || card == nullptr) {
        return;
    }
    const UIController* screens = Screens.Get();
    const bool held = screens != nullptr && screens->OverlayUp();
    if (showing_.empty()) {
        const std::optional<std::string> next = services->NextAchievementNews();
        if (held || !next) {
            return;
        }
        showing_ = *next;
        age_ = 0.0f;
        if (Label* name = Name.Get()) {
            name->SetText(showing_);
        }
    } else if (!held) {
        age_ += Time::DeltaTime();
    }
    card->SetActive(!held);
    if (age_ >= 2.0f * SLIDE_SECONDS + STAY_SECONDS) {
        // At the defaults this comes after 0.3 + 2.4 + 0.3 = 3.0 seconds. The news is dropped only
        // now, so a showing cut short can start again.
        services->DropAchievementNews(showing_);
        showing_.clear();
        card->SetActive(false);
        return;
    }
    PlaceCard();
}

void AchievementToast::PlaceCard() {
    // Card is not checked here: Update returns early when it is null.
    RectTransform* rect = Card.Get()->GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const float in = EaseOut(age_ / SLIDE_SECONDS);
    // The argument is negative until 2.7 seconds, and EaseOut clamps it to 0.
    const float out = EaseOut((age_ - SLIDE_SECONDS - STAY_SECONDS) / SLIDE_SECONDS);
    const float shown = age_ < SLIDE_SECONDS + STAY_SECONDS ? in : 1.0f - out;
    // With Travel 220, at 0.15 seconds shown is 0.875 and the card sits 27.5 units above rest_.
    rect->SetAnchoredPosition(rest_ + glm::vec2(0.0f, Travel * (1.0f - shown)));
}

}  // namespace hr
