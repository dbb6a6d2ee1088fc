// The end of a run: the second-chance offer, the result screen with its payout, the rate
// prompt, the bonus-coin message and the restart through an ad break.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/core/replay_session.h"
#include "game/core/stack_original.h"
#include "game/scenery/stack_flip.h"
#include "game/services/ads_manager.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_refs.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

constexpr float RESULT_SLIDE_DISTANCE = 1000.0f;
constexpr float LABEL_SLIDE_DISTANCE = 50.0f;
constexpr float ADDED_COINS_SWELL = 1.05f;
constexpr float ADDED_COINS_SWELL_TIME = 0.5f;
constexpr float COUNT_DELAY = 1.0f;
constexpr float COUNT_TIME = 2.0f;
constexpr float BANNER_POP_TIME = 0.25f;
constexpr float HOME_COUNT_TIME = 0.25f;
constexpr int RATE_PROMPT_EVERY = 15;
// Taps wait at most this long for the floor a second chance puts back.
constexpr double RESTORE_HOLD_LIMIT = 3.0;
// The countdown's fill loses a fifth of each frame, so it empties in five seconds.
constexpr float SECOND_CHANCE_SECONDS = 5.0f;

}  // namespace

void UIController::ShowResult() {
    GameController& game = GameController::Get();
    EnterScreen(Screen::Result);
    // A Timer run can also end on the clock, with no drop made.
    if (game.CurrentGameMode != GameMode::Timer || isTimerModeFailed_) {
        FirstDropMade();
    }
    // Against the best the mode had when the run began: the engines have already stored a
    // beaten one, and a score that only equals the old best beats nothing. A replay stores no
    // best, so it celebrates none either.
    const ReplaySession* replay = ReplaySession::Current();
    newBest_ = game.CurrentScore() > runStartBest_ && game.CurrentScore() > 0 &&
               !(replay != nullptr && replay->Playing());

    if (isTimerModeFailed_) {
        if (GameObject* banner = InGame.IG_TimesUpLabel.Get()) {
            Tweens::ScaleX(banner->transform(), 0.0f, BANNER_POP_TIME)
                .SetEase(Ease::OutBack)
                .SetOwner(*this)
                .OnComplete([this] { DisableTimesUpLabel(); });
        }
        isTimerModeFailed_ = false;
    }

    if (BGMPlayer* bgm = BGMPlayer::Instance()) {
        bgm->PlayHomeBGM();
    }

    SetActive(InGame.InGameUIRoot, false);
    SetActive(Result.ResultUIRoot, true);

    // The engines store a beaten best before they raise OnStackFailed, so this is the new one.
    SetText(Result.ResultBestScore, "best " + std::to_string(game.CurrentBestScore()));
    SetText(Result.ResultScore, std::to_string(game.CurrentScore()));

    // The payout is stored before any animation; the counts below only show it. A balance at
    // the limit stays there rather than wrapping to a debt.
    coinsToAdd_ = game.CurrentCoins;
    totalCoins_ = game.MyCoins();
    game.SetMyCoins(SaturatingAdd(totalCoins_, coinsToAdd_));

    SetText(Result.ResultAddedCoins, "  +" + std::to_string(coinsToAdd_));
    SetText(Result.ResultTotalCoins, "<sprite=0>" + std::to_string(totalCoins_));

    if (GameObject* main = Result.MainResult.Get()) {
        MoveVertical(main->transform(), false, RESULT_SLIDE_DISTANCE);
    }
    if (Label* total = Result.ResultTotalCoins.Get()) {
        MoveHorizontal(total->transform(), false, LABEL_SLIDE_DISTANCE);
    }
    if (Label* added = Result.ResultAddedCoins.Get()) {
        MoveHorizontal(added->transform(), false, LABEL_SLIDE_DISTANCE);
        Transform& t = added->transform();
        Tweens::Scale(t, t.LocalScale() * ADDED_COINS_SWELL, ADDED_COINS_SWELL_TIME)
            .SetLoops(1, LoopType::Yoyo);
    }

    GameObject& self = gameObject();
    Tweens::Int(
        self, [this] { return coinsToAdd_; }, [this](int v) { coinsToAdd_ = v; }, 1, COUNT_TIME)
        .SetDelay(COUNT_DELAY)
        .OnUpdate([this] { UpdateCoinsResult(); });
    Tweens::Int(
        self, [this] { return totalCoins_; }, [this](int v) { totalCoins_ = v; },
        SaturatingAdd(totalCoins_, coinsToAdd_), COUNT_TIME)
        .SetDelay(COUNT_DELAY)
        .OnUpdate([this] { UpdateCoinsResult(); });

    // A new best shows on the banner itself, so it pops with it.
    SetActive(Result.NewBestBanner, newBest_);
    if (GameObject* banner = Result.ResultBanner.Get()) {
        banner->transform().SetLocalScale(glm::vec3(0.0f, 1.0f, 1.0f));
        Tweens::ScaleX(banner->transform(), 1.0f, BANNER_POP_TIME)
            .SetEase(Ease::OutBack)
            .SetOwner(*this)
            .OnComplete([this] {
                CelebrateNewBest();
                ShowRateDialog();
            });
    } else {
        CelebrateNewBest();
        ShowRateDialog();
    }
}

void UIController::CelebrateNewBest() {
    if (!newBest_) {
        return;
    }
    if (GameObject* burst = Result.NewBestBurst.Get()) {
        if (BurstEffect* effect = burst->GetComponent<BurstEffect>()) {
            effect->Play();
        }
    }
    if (AudioSource* fanfare = Result.NewBestSound.Get()) {
        fanfare->SetMute(!GameController::Get().IsAudioOn);
        fanfare->Play();
    }
}

void UIController::UpdateCoinsResult() {
    SetText(Result.ResultAddedCoins, "  +" + std::to_string(coinsToAdd_));
    SetText(Result.ResultTotalCoins, "<sprite=0>" + std::to_string(totalCoins_));
    if (coinsToAdd_ == 1) {
        SetText(Result.ResultAddedCoins, "");
    }
}

void UIController::ShowRateDialog() {
    GameController& game = GameController::Get();
    game.RateCounter += 1;
    // Without a store page there is nowhere to rate the game: no prompt.
    if (game.RateCounter % RATE_PROMPT_EVERY == 0 && game.RateStatus() == 0 &&
        Application::IsWebAddress(RateUrl)) {
        ShowDialog(DialogId::Rate);
    }
}

void UIController::RateUs() {
    // Rated (and thanked for it) only once the store page opened. An address that is not a
    // web page is refused (and logged) by OpenUrl.
    if (!Application::OpenUrl(RateUrl)) {
        return;
    }
    if (GameServices* services = GameServices::Instance()) {
        services->UnlockRateAchievement();
    }
    GameController::Get().SetRateStatus(1);
}

void UIController::ShowBonusCoinsNotification() {
    GameController& game = GameController::Get();
    GameObject* root = PopUpDialogRoot.Get();
    PopUpDialogController* dialogs =
        root != nullptr ? root->GetComponent<PopUpDialogController>() : nullptr;
    if (dialogs == nullptr) {
        return;
    }
    dialogs->ShowGenericDialog("YOU GOT  <sprite=0>" + std::to_string(game.AdBonusCoins) + " !");
    dialogCloseActionId_ = 1;
}

void UIController::GetBonusCoins() {
    GameController& game = GameController::Get();
    // The home label still shows the balance from before the reward.
    totalCoins_ = SaturatingSub(game.MyCoins(), game.AdBonusCoins);
    Tweens::Int(
        gameObject(), [this] { return totalCoins_; }, [this](int v) { totalCoins_ = v; },
        game.MyCoins(), HOME_COUNT_TIME)
        .OnUpdate([this] { UpdateHomeCoins(); });
    // One reward fewer left, and maybe a mode the balance now pays for.
    RefreshHomeHints();
}

void UIController::UpdateHomeCoins() {
    SetText(Home.HomeCoins, "<sprite=0> " + std::to_string(totalCoins_));
}

void UIController::ShowSecondChanceDialog() {
    FirstDropMade();
    EnterScreen(Screen::SecondChance);
    GameObject* root = SecondChance.SecondChanceUIRoot.Get();
    if (root != nullptr) {
        root->SetActive(true);
        ZoomOut(root->transform());
    }
    StopRoutine(secondChanceRoutine_);
    secondChanceRoutine_ = StartRoutine(StartSecondChanceTimer());
}

Routine UIController::StartSecondChanceTimer() {
    gotSecondChance_ = false;
    secondChanceTimer_ = 1.0f;
    while (secondChanceTimer_ > 0.0f) {
        secondChanceTimer_ -= Time::DeltaTime() / SECOND_CHANCE_SECONDS;
        if (Image* ring = SecondChance.SecondChanceTimerValue.Get()) {
            ring->SetFillAmount(secondChanceTimer_);
        }
        co_await NextFrame();
    }
    secondChanceRoutine_ = {};
    if (!gotSecondChance_) {
        GiveUpOnSecondChance();
    }
}

void UIController::HideSecondChanceDialog() {
    SetActive(SecondChance.SecondChanceUIRoot, false);
}

void UIController::GiveUpOnSecondChance() {
    if (gotSecondChance_) {
        return;  // the player has already chosen
    }
    gotSecondChance_ = true;
    StopRoutine(secondChanceRoutine_);
    secondChanceRoutine_ = {};
    HideSecondChanceDialog();
    GameController::Get().SecondChanceGiveUp();
}

void UIController::GetSecondChance() {
    if (gotSecondChance_) {
        return;
    }
    HideSecondChanceDialog();
    gotSecondChance_ = true;
    StopRoutine(secondChanceRoutine_);
    secondChanceRoutine_ = {};
    EnterScreen(Screen::InGame);
    // The rest of a double click, or a tap made at once, must not drop the floor that is only
    // now coming back: taps count again once it is in place.
    restoreHoldUntil_ = Time::Elapsed() + RESTORE_HOLD_LIMIT;
    if (AdsManager* ads = AdManager.Get()) {
        ads->ShowRewardedAd(AdsManager::REWARD_SECOND_CHANCE);
    } else {
        Log::Error("no reward service for the second chance");
    }
}

bool UIController::RestoredFloorReady() const {
    const GameController& game = GameController::Get();
    if (game.CurrentState != GameState::InGame) {
        return false;  // the floor is still on its way back (Flip swings it in)
    }
    const StackEngine* engine = nullptr;
    if (game.CurrentGameMode == GameMode::Flip) {
        engine = stackFlipManager_.Get();
    } else {
        engine = stackOriginalManager_.Get();
    }
    if (engine == nullptr) {
        return true;
    }
    GameObject* floor = engine->MovingFloor();
    return !engine->IsRestoring() && (floor == nullptr || Tweens::CountFor(*floor) == 0);
}

void UIController::ShowInterstitialAd() {
    if (AdsManager* ads = AdManager.Get()) {
        ads->ShowInterstitial();
    } else {
        Log::Error("no reward service for the ad break");
    }
}

}  // namespace hr
