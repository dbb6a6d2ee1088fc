#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_behaviour.h"

namespace hr {

class Button;
class Image;
class Label;
class RectTransform;
class Transform;

// Where a UI element sits in its parent, in canvas units (y up). Both anchors are `anchor`
// (a point of the parent, 0..1 on each axis); `position` is the pivot's offset from it.
struct UiPlace {
    // The pivot's offset from the anchor.
    glm::vec2 position{0.0f};
    // Width and height.
    glm::vec2 size{100.0f};
    // The point of the parent both anchors sit at.
    glm::vec2 anchor{0.5f};
    // The point of the element that `position` places, 0..1 of its own size.
    glm::vec2 pivot{0.5f};
};

// A button made by the style, with its parts.
struct StyledButton {
    // The button's own object.
    GameObject* object = nullptr;
    // The Button on it.
    Button* button = nullptr;
    // Its rounded or round background.
    Image* image = nullptr;
    Label* caption = nullptr;  // null for a picture-only button
    Image* icon = nullptr;     // null for a caption-only button
};

// The look of every screen: a bright, flat palette, the text sizes, the pictures (drawn by
// code) and the factories that put panels, labels and buttons together the same way
// everywhere. Sizes are canvas units of the 720 x 1280 reference area.
class UiStyle {
public:
    // ---- colours
    static constexpr glm::vec4 TEXT{1.0f, 1.0f, 1.0f, 1.0f};
    // Text on white cards.
    static constexpr glm::vec4 TEXT_DARK{0.17f, 0.22f, 0.31f, 1.0f};
    // Secondary text on white cards.
    static constexpr glm::vec4 TEXT_SOFT{0.45f, 0.51f, 0.60f, 1.0f};
    // Thin dark edge that keeps white text readable over the bright sky.
    static constexpr glm::vec4 TEXT_OUTLINE{0.08f, 0.16f, 0.30f, 0.55f};
    static constexpr glm::vec4 COIN_TEXT{1.0f, 0.93f, 0.0f, 1.0f};  // #FFED00
    // Cards and dialogs.
    static constexpr glm::vec4 PANEL{1.0f, 1.0f, 1.0f, 1.0f};
    // Separators and wells on a card.
    static constexpr glm::vec4 PANEL_LINE{0.90f, 0.93f, 0.97f, 1.0f};
    // The tint behind dialogs.
    static constexpr glm::vec4 BACKDROP{0.04f, 0.08f, 0.18f, 0.62f};
    static constexpr glm::vec4 PRIMARY{0.16f, 0.55f, 0.96f, 1.0f};  // blue: play, confirm
    static constexpr glm::vec4 SUCCESS{0.20f, 0.76f, 0.42f, 1.0f};  // green: go on, accept
    static constexpr glm::vec4 WARNING{1.0f, 0.67f, 0.10f, 1.0f};   // amber: coins, shop
    static constexpr glm::vec4 DANGER{0.94f, 0.33f, 0.36f, 1.0f};   // red: quit, give up
    static constexpr glm::vec4 VIOLET{0.55f, 0.40f, 0.93f, 1.0f};   // secondary actions
    static constexpr glm::vec4 MUTED{0.52f, 0.58f, 0.67f, 1.0f};    // locked, cancel
    static constexpr glm::vec4 DARK{0.13f, 0.19f, 0.31f, 0.78f};    // chips over the scene
    static constexpr glm::vec4 BANNER{0.98f, 0.42f, 0.30f, 1.0f};   // title banners
    // Tint of a caption while its button is held.
    static constexpr glm::vec4 PRESSED_CAPTION{0.5f, 0.5f, 0.5f, 1.0f};

    // ---- text sizes (font height, canvas units)
    static constexpr float TITLE_SIZE = 132.0f;
    // The big in-game score.
    static constexpr float SCORE_SIZE = 170.0f;
    // Dialog and screen headings.
    static constexpr float HEADING_SIZE = 72.0f;
    // Button captions.
    static constexpr float BUTTON_SIZE = 46.0f;
    // Running text.
    static constexpr float BODY_SIZE = 42.0f;
    // Notes and small print.
    static constexpr float SMALL_SIZE = 30.0f;

    // ---- element sizes
    static constexpr glm::vec2 BUTTON{440.0f, 112.0f};
    // Secondary and dialog buttons.
    static constexpr glm::vec2 SMALL_BUTTON{260.0f, 96.0f};
    static constexpr float ICON_BUTTON = 112.0f;  // square picture buttons
    static constexpr float RADIUS = 34.0f;        // corner radius of buttons and cards
    // The widest the screens' column gets in a wide window, as width over height.
    static constexpr float COLUMN_ASPECT = 0.75f;

    // ---- pictures, drawn once and shared while anything shows them
    static SpritePtr Rounded();  // white rounded rectangle, nine-sliced
    static SpritePtr Circle();   // white disc
    static SpritePtr Ring();     // white ring, for radial countdowns
    // The coin, also <sprite=0> in labels.
    static SpritePtr CoinIcon();
    // The ruby, also <sprite=1> in labels.
    static SpritePtr RubyIcon();
    // The sound switch while sound is on.
    static SpritePtr SoundOnIcon();
    // The sound switch while sound is off.
    static SpritePtr SoundOffIcon();
    // On locked modes and skins.
    static SpritePtr LockIcon();
    // The pause button.
    static SpritePtr PauseIcon();
    // Play and resume.
    static SpritePtr PlayIcon();
    // Back to the home screen.
    static SpritePtr HomeIcon();
    // Another run in the same mode.
    static SpritePtr RestartIcon();
    // The leaderboards.
    static SpritePtr TrophyIcon();
    // Achievements, and marks in the shop.
    static SpritePtr StarIcon();
    // The skin shop.
    static SpritePtr ShopIcon();
    // Sharing a screenshot.
    static SpritePtr ShareIcon();
    // Closes a dialog.
    static SpritePtr CloseIcon();
    // A gear, for the settings.
    static SpritePtr GearIcon();
    // Puts the coin (<sprite=0>) and the ruby (<sprite=1>) into the icon sheet of every label;
    // the sheet is dropped again when `owner` goes.
    static void InstallIconSheet(GameObject& owner);

    // ---- factories; every element gets a RectTransform placed by `place`
    // An empty element placed by `place`.
    static GameObject& Node(Transform& parent, std::string name, const UiPlace& place);
    // A child that fills its parent (screens and panels).
    static GameObject& Fill(Transform& parent, std::string name);
    // A coloured rectangle, rounded unless asked otherwise.
    static Image& Box(Transform& parent, std::string name, const UiPlace& place, glm::vec4 color,
                      bool rounded = true);
    // A full-screen tint that takes every press, so nothing under it can be tapped; it covers
    // the whole window even inside the screens' column.
    static Image& Backdrop(Transform& parent, std::string name, glm::vec4 color = BACKDROP);
    // A label with the outline used over the scene (none when `color` is dark).
    static Label& Text(Transform& parent, std::string name, std::string_view text, float fontSize,
                       const UiPlace& place, glm::vec4 color = TEXT);
    // A white rounded card (dialogs, result block).
    static Image& Card(Transform& parent, std::string name, const UiPlace& place);
    // A coloured ribbon with a centred caption, the child label named "Text".
    static Image& Banner(Transform& parent, std::string name, std::string_view caption,
                         const UiPlace& place, glm::vec4 color = BANNER);
    // A rounded button with a caption that sinks and greys while held (ButtonTextEffect).
    static StyledButton MakeButton(Transform& parent, std::string name, std::string_view caption,
                                   const UiPlace& place, glm::vec4 color,
                                   std::function<void()> onClick = {});
    // A round button showing a picture (pause, home, sound ...).
    static StyledButton IconButton(Transform& parent, std::string name, SpritePtr icon,
                                   const UiPlace& place, glm::vec4 color,
                                   std::function<void()> onClick = {});
    // Runs `action` on every click of `button` for as long as the button lives.
    static void OnClick(Button& button, std::function<void()> action);
    // Keeps `subscription` for as long as `owner` lives.
    static void Keep(GameObject& owner, Subscription subscription);

    // An action that calls `fn(target)` while `target` lives, e.g.
    //   UiStyle::Call(ui, [](UIController& u) { u.ShowDialog(DialogId::Restart); })
    template <typename T, typename F>
    static std::function<void()> Call(T& target, F fn) {
        return [ref = ObjectRef<T>(&target), fn = std::move(fn)] {
            if (T* t = ref.Get()) {
                fn(*t);
            }
        };
    }
};

// Keeps the layout's listeners of the button on its object: an event subscription lives only
// as long as whoever holds it, and the layout functions are gone once the screens are built.
// Copies (templates made into entries) subscribe again to their own button.
class ButtonAction : public ComponentOf<ButtonAction> {
public:
    // What each click runs, in order.
    std::vector<std::function<void()>> Clicks;
    // Drives a ButtonTextEffect on the same object from the button's press and release.
    bool PressEffect = false;

    ButtonAction() = default;
    // Copies the clicks and the press effect; the copy binds to its own button.
    ButtonAction(const ButtonAction& other);

    // Binds to the button on its object.
    void Awake() override;
    // Lets go of the button.
    void OnDestroy() override;
    // Subscribes to the button on this object if not done yet (the button may come later).
    void Bind();

private:
    Subscription click_, down_, up_;
};

// Wraps a label's text into lines of even length: the label's box narrows (about its pivot) to
// the least width that keeps the same number of lines at the same size, so no word is left
// alone on the last line. Worked out again whenever the text changes.
class BalancedLines : public ComponentOf<BalancedLines, UiBehaviour> {
public:
    // The full width of the label's box, in canvas units.
    float BoxWidth = 100.0f;

    BalancedLines() = default;
    // Copies the width; the copy balances its own text afresh.
    BalancedLines(const BalancedLines& other) : ComponentOf(other), BoxWidth(other.BoxWidth) {}

    // Narrows the label's box to balance its lines when its text or box changed.
    void OnLayout(RectTransform& rect) override;

private:
    static constexpr int SEARCH_STEPS = 10;
    std::string balancedText_;
    glm::vec2 balancedBox_{-1.0f};
};

// Holds what the layout hands out and must outlive it: event subscriptions, and clean-ups
// that run when the object goes.
class LayoutKeeper : public ComponentOf<LayoutKeeper> {
public:
    // Kept until the object goes.
    std::vector<Subscription> Subscriptions;
    // Run when the object goes.
    std::vector<std::function<void()>> OnGone;

    LayoutKeeper() = default;
    // A copy keeps nothing: what it would hold belongs to the original.
    LayoutKeeper(const LayoutKeeper& other) : ComponentOf(other) {}

    // Drops the subscriptions and runs the clean-ups.
    void OnDestroy() override;
};

}  // namespace hr
