#include "game/ui/widgets.h"

#include <string>

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"

namespace hr {

namespace {

constexpr float PRESSED_DROP = 10.0f;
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
        click_ = button->OnClick.Subscribe([this] { Toggle(); });
    }
}

void ImageToggle::Toggle() {
    IsOn = !IsOn;
    ShowPicture();
    OnValueChanged.Raise(IsOn);
}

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
        pressedPosition_ = releasedPosition_ - glm::vec3(0.0f, PRESSED_DROP, 0.0f);
    }
}

void ButtonTextEffect::OnPressed() {
    const Button* button = gameObject().GetComponent<Button>();
    Label* caption = ButtonText.Get();
    if (button == nullptr || !button->Interactable() || caption == nullptr) {
        return;
    }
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
    Tweens::Scale(t, 1.0f, SETTLE_SECONDS).SetDelay(POP_SECONDS).OnComplete([self] {
        if (TimeBonusEffect* effect = self.Get()) {
            effect->DestroyMe();
        }
    });
}

void TimeBonusEffect::DestroyMe() {
    Destroy(gameObject());
}

}  // namespace hr
