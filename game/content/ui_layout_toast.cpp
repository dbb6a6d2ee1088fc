// The card that tells of an achievement as it is won, above every screen.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_style.h"
#include "game/ui/achievement_toast.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

constexpr glm::vec2 TOP{0.5f, 1.0f};
constexpr glm::vec2 LEFT{0.0f, 0.5f};
// Between the coin count and the pause button, and above the score's figures.
constexpr glm::vec2 CARD_SIZE{420.0f, 92.0f};
constexpr float CARD_TOP = -14.0f;
constexpr glm::vec4 CARD_COLOR{0.11f, 0.16f, 0.27f, 0.94f};
constexpr glm::vec4 STAR_GOLD{1.0f, 0.80f, 0.20f, 1.0f};

}  // namespace

void BuildAchievementToast(World& /*world*/, UIController& ui, Transform& canvas) {
    GameObject& holder = UiStyle::Fill(canvas, "Achievement Toast");
    AchievementToast& toast = holder.AddComponent<AchievementToast>();
    // Nothing of it takes a press: what lies under it stays tappable while it passes.
    Image& card =
        UiStyle::Box(holder.transform(), "Toast Card",
                     UiPlace{{0.0f, CARD_TOP - CARD_SIZE.y * 0.5f}, CARD_SIZE, TOP}, CARD_COLOR);
    Transform& c = card.transform();
    Image& star = UiStyle::Box(c, "Toast Star", UiPlace{{46.0f, 0.0f}, {58.0f, 58.0f}, LEFT},
                               STAR_GOLD, false);
    star.SetSprite(UiStyle::StarIcon());
    Label& heading = UiStyle::Text(c, "Toast Heading", "ACHIEVEMENT UNLOCKED", 20.0f,
                                   UiPlace{{86.0f, 20.0f}, {310.0f, 28.0f}, LEFT, LEFT}, STAR_GOLD);
    Label& name = UiStyle::Text(c, "Toast Name", "", 32.0f,
                                UiPlace{{86.0f, -14.0f}, {316.0f, 42.0f}, LEFT, LEFT});
    for (Label* l : {&heading, &name}) {
        l->SetWrap(false);
        l->SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    }
    name.SetAutoSize(18.0f, 32.0f);
    toast.Card = &card.gameObject();
    toast.Name = &name;
    toast.Screens = &ui;
    toast.Travel = CARD_SIZE.y + 40.0f;
}

}  // namespace hr
