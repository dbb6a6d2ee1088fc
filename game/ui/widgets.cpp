/*
 * Drives small UI behaviours that sit on game objects: a two-picture switch, a caption that sinks
 * under a press, two pop-ups, a two-colour button look, a spark burst and a controls hint. Each
 * finds its parts through references or component lookups and skips a part that is absent. The
 * pop-ups and the burst hand their motion to tweens, whose callbacks hold an ObjectRef rather than
 * a bare pointer, so a callback that outlives its component does nothing. The button look also
 * writes into the press effect on the same object, so both agree on the caption's colour.
 */
#include "game/ui/widgets.h"

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"

namespace hr {

namespace {

constexpr float PRESSED_DROP = 10.0f;
// Used as an absolute scale, not a factor on the layout's own: a label laid out at 2.0 would
// shrink to 1.2 and then settle at 1.0.
constexpr float POP_SCALE = 1.2f;
constexpr float POP_SECONDS = 0.25f;
constexpr float SETTLE_SECONDS = 0.5f;

}  // namespace

// ---------------------------------------------------------------- ImageToggle

ImageToggle::ImageToggle(const ImageToggle& other)
    : ComponentOf(other),
      IsOn(other.IsOn),
      OnImageSprite(other.OnImageSprite),
      OffImageSprite(other.OffImageSprite) {}

void ImageToggle::Start() {
    toggleButton_ = gameObject().GetComponent<Button>();
    if (Button* button = toggleButton_.Get()) {
        // The subscription is kept in a member so that the toggle itself holds its connection to
        // the button.
        click_ = button->OnClick.Subscribe([this] { Toggle(); });
    }
}

// The position and picture change before the event is raised, so a listener that reads IsOn
// already sees the new value.
void ImageToggle::Toggle() {
    IsOn = !IsOn;
    ShowPicture();
    OnValueChanged.Raise(IsOn);
}

// Since nothing is raised here, a listener of OnValueChanged may call this without setting off
// another round of events.
void ImageToggle::SetToggle(bool isOn) {
    IsOn = isOn;
    ShowPicture();
}

void ImageToggle::ShowPicture() {
    // The button's own picture; looked up each time so it works before Start has run.
    if (Image* image = gameObject().GetComponent<Image>()) {
        image->SetSprite(IsOn ? OnImageSprite : OffImageSprite);
    }
}

// ---------------------------------------------------------------- ButtonTextEffect

void ButtonTextEffect::OnEnable() {
    if (Label* caption = ButtonText.Get()) {
        releasedPosition_ = caption->transform().LocalPosition();
        // The drop is taken from the caption's place at enabling: a caption at y = 40 gets a
        // pressed place of y = 30.
        pressedPosition_ = releasedPosition_ - glm::vec3(0.0f, PRESSED_DROP, 0.0f);
    }
}

void ButtonTextEffect::OnPressed() {
    const Button* button = gameObject().GetComponent<Button>();
    Label* caption = ButtonText.Get();
    if (button == nullptr || !button->Interactable() || caption == nullptr) {
        return;
    }
    // Both handlers write a stored absolute position rather than an offset, so two presses in a
    // row do not sink the caption twice.
    caption->transform().SetLocalPosition(pressedPosition_);
    caption->SetColor(PressedColor);
}

void ButtonTextEffect::OnReleased() {
    const Button* button = gameObject().GetComponent<Button>();
    Label* caption = ButtonText.Get();
    if (button == nullptr || !button->Interactable() || caption == nullptr) {
        return;
    }
    caption->transform().SetLocalPosition(releasedPosition_);
    caption->SetColor(ReleasedColor);
}

void ButtonTextEffect::RemapRefs(RefRemapper& r) {
    r(ButtonText);
}

// ---------------------------------------------------------------- ComboEffect

void ComboEffect::Show() {
    if (Label* counter = ComboCounterText.Get()) {
        counter->SetText(std::to_string(GameController::Get().CurrentCombo()));
    }
    // Each label swells, then settles from wherever the swell left it (a delayed tween takes
    // its start value when it begins); the pop-up goes when the last one has settled.
    ObjectRef<ComboEffect> self(this);
    // Ends up as the settling tween of the last label present: the sign's when there is one,
    // otherwise the counter's. Both labels share the same timing, so waiting for one is enough:
    // 0.25 s of swell and 0.25 s of settling.
    Tween last;
    for (const ObjectRef<Label>& label : {ComboCounterText, XSign}) {
        if (Label* l = label.Get()) {
            Tweens::Scale(l->transform(), POP_SCALE, POP_SECONDS).SetEase(Ease::OutBack);
            last = Tweens::Scale(l->transform(), 1.0f, POP_SECONDS).SetDelay(POP_SECONDS);
        }
    }
    auto destroy = [self] {
        if (ComboEffect* effect = self.Get()) {
            effect->DestroyMe();
        }
    };
    // With neither label present no tween was made, and nothing would ever call back, so the
    // pop-up is removed at once.
    if (last.IsActive()) {
        last.OnComplete(destroy);
    } else {
        destroy();
    }
}

void ComboEffect::DestroyMe() {
    Destroy(gameObject());
}

void ComboEffect::RemapRefs(RefRemapper& r) {
    r(ComboCounterText);
    r(XSign);
}

// ---------------------------------------------------------------- TimeBonusEffect

void TimeBonusEffect::OnEnable() {
    // The template stays put; only its copies animate.
    if (gameObject().IsTemplate()) {
        // Without this return the template would run the animation below and destroy itself at its
        // end, leaving nothing to copy.
        return;
    }
    timeBonusText_ = gameObject().GetComponent<Label>();
    if (Label* text = timeBonusText_.Get()) {
        text->SetText("+" + ShortestDecimal(GameController::Get().GameTimeBonus) + "s");
    }
    Transform& t = transform();
    Tweens::Scale(t, POP_SCALE, POP_SECONDS).SetEase(Ease::OutBack);
    Tweens::Scale(t, 1.0f, POP_SECONDS);
    ObjectRef<TimeBonusEffect> self(this);
    // This tween carries the removal: it starts after 0.25 s and runs 0.5 s, so the copy goes 0.75
    // s after it was enabled.
    Tweens::Scale(t, 1.0f, SETTLE_SECONDS).SetDelay(POP_SECONDS).OnComplete([self] {
        if (TimeBonusEffect* effect = self.Get()) {
            effect->DestroyMe();
        }
    });
}

void TimeBonusEffect::DestroyMe() {
    Destroy(gameObject());
}

// ---------------------------------------------------------------- ButtonLook

void ButtonLook::Set(bool on) {
    isOn_ = on;
    const Look& look = on ? On : Off;
    if (Image* face = Face.Get()) {
        face->SetColor(look.Face);
    }
    if (Label* caption = Caption.Get()) {
        caption->SetColor(look.Caption);
    }
    if (Image* icon = Icon.Get()) {
        icon->SetColor(look.Icon);
    }
    // A release puts the caption back in the colour it had before the press.
    if (ButtonTextEffect* effect = gameObject().GetComponent<ButtonTextEffect>()) {
        effect->ReleasedColor = look.Caption;
    }
}

void ButtonLook::RemapRefs(RefRemapper& r) {
    r(Face);
    r(Caption);
    r(Icon);
}

// ---------------------------------------------------------------- BurstEffect

void BurstEffect::Play() {
    // A burst still running must stop first, or its tween would go on placing the same sparks
    // alongside the new one.
    tween_.Kill();
    ObjectRef<BurstEffect> self(this);
    // Shows the sparks at the middle right away, without waiting for the tween's first step.
    Place(0.0f);
    tween_ = Tweens::Float(
                 gameObject(), [] { return 0.0f; },
                 [self](float t) {
                     if (BurstEffect* burst = self.Get()) {
                         burst->Place(t);
                     }
                 },
                 1.0f, Seconds)
                 .SetEase(Ease::Linear);
}

bool BurstEffect::Playing() const {
    return tween_.IsActive();
}

// Works out everything from `t` alone and keeps no state between calls, so a skipped or repeated
// step does no harm. With no children the loop never runs, and the division by the count is not
// reached.
void BurstEffect::Place(float t) {
    constexpr float TWO_PI = 6.2831853f;
    const auto sparks = transform().Children();
    const int count = static_cast<int>(sparks.size());
    // Fast out, then a glide; every other spark a ring further in and turned half a step, so
    // the burst reads as a star rather than a circle.
    const float flight = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    // Opaque until 0.55 of the time, then a straight fade: at t = 0.775 alpha is 0.5, and at t = 1
    // it is 0.
    const float alpha = t < 0.55f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.55f) / 0.45f);
    // Size starts at 0.5, peaks at 1.2 when t = 0.3125 and is back at 0.5 from t = 0.625. The
    // clamp holds the sine at its half turn; past that it would go negative and shrink the sparks
    // further.
    const float size = 0.5f + 0.7f * std::sin(3.14159265f * std::min(1.0f, t * 1.6f));
    for (int i = 0; i < count; ++i) {
        GameObject& spark = sparks[static_cast<std::size_t>(i)]->gameObject();
        // The last step, at t = 1, hides the sparks again, ready for the next Play.
        spark.SetActive(t < 1.0f);
        const bool inner = i % 2 == 1;
        // With 10 sparks a step is 36 degrees: spark 0 points to 0, spark 1 to 54 and spark 2 to
        // 72. At the default radius of 300 the odd ones stop at 195.
        const float angle =
            TWO_PI * (static_cast<float>(i) + (inner ? 0.5f : 0.0f)) / static_cast<float>(count);
        const float r = Radius * (inner ? 0.65f : 1.0f) * flight;
        if (RectTransform* rect = spark.GetComponent<RectTransform>()) {
            rect->SetAnchoredPosition({std::cos(angle) * r, std::sin(angle) * r});
        }
        spark.transform().SetLocalScale(glm::vec3(size * (inner ? 0.75f : 1.0f)));
        spark.transform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f * t + 20.0f * i});
        if (Image* image = spark.GetComponent<Image>()) {
            // Only alpha is replaced, so each spark keeps the tint it was given.
            glm::vec4 c = image->Color();
            c.a = alpha;
            image->SetColor(c);
        }
    }
}

// ---------------------------------------------------------------- ControlsLine

std::string_view ControlsLine::TextFor(InputDevice device) {
    switch (device) {
        case InputDevice::Touch:
            return {};
        case InputDevice::Gamepad:
            return "PRESS A, SPACE OR CLICK";
        case InputDevice::Mouse:
        case InputDevice::Keyboard:
            break;
    }
    // Mouse and keyboard share this text, and a device value outside the cases above would get it
    // too.
    return "SPACE, ENTER OR CLICK";
}

void ControlsLine::OnEnable() {
    // Forgets the last device so that Show applies the text and title position again, even if the
    // device is the same as before the hint was hidden.
    shown_.reset();
    Show(Input::LastDevice());
}

void ControlsLine::Update() {
    Show(Input::LastDevice());
}

void ControlsLine::Show(InputDevice device) {
    Label* line = Line.Get();
    // Update calls this every frame, so an unchanged device ends here. An empty `shown_` equals no
    // device, which lets the first call through. Without a line label nothing is recorded and the
    // title stays where it is.
    if (line == nullptr || shown_ == device) {
        return;
    }
    shown_ = device;
    const std::string_view text = TextFor(device);
    line->gameObject().SetActive(!text.empty());
    if (!text.empty()) {
        line->SetText(text);
    }
    if (Label* title = Title.Get()) {
        if (auto* rect = title->gameObject().GetComponent<RectTransform>()) {
            // An empty text, as for touch, hides the line, so the title takes its place alone; a
            // change back to another device restores both.
            rect->SetAnchoredPosition(text.empty() ? TitleAlone : TitleWithLine);
        }
    }
}

void ControlsLine::RemapRefs(RefRemapper& r) {
    r(Line);
    r(Title);
}

}  // namespace hr
