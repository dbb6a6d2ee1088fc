#pragma once

#include "engine/core/event.h"
#include "game/core/game_types.h"

namespace hr {

// The game controller's static events, in a header of their own so that a listener needs
// nothing else of the controller. GameController derives from GameEvents, so
// GameController::OnStackAdded and GameEvents::OnStackAdded are the same event.
struct GameEvents {
    // A floor was placed and the score has grown (AddStack).
    static inline Event<> OnStackAdded;
    // A perfect drop brought the combo to 2 or more (AddCombo).
    static inline Event<> OnStackCombo;
    // The run is over (StackFailed).
    static inline Event<> OnStackFailed;
    // The pause screen opened (PauseGame).
    static inline Event<> OnGamePaused;
    // The resume countdown ended (ResumeGame).
    static inline Event<> OnGameResumed;
    // A failed Classic or Flip drop leaves a second chance to offer (SecondChanceRequest).
    static inline Event<> OnSecondChanceRequested;
    // The reward service granted the second chance (SecondChanceGranted).
    static inline Event<> OnSecondChanceGranted;
    // The player declined the second chance or its time ran out (SecondChanceGiveUp).
    static inline Event<> OnSecondChanceGiveUp;
    // Raised by SecondChanceCanceled, which nothing calls.
    static inline Event<> OnSecondChanceCanceled;
    // The reward service granted bonus coins (GetBonusCoins).
    static inline Event<> OnGetBonusCoins;
    // A perfect Timer drop won time (GetTimeBonus).
    static inline Event<> OnGetTimeBonus;
    // A failed Timer drop ends the clock (EndTimerMode).
    static inline Event<> OnTimerModeEnd;
    // A run of a mode is starting (just before its engine's StartGame); the flag is true when
    // it starts before the engines' frame step of this frame (a fresh scene), false after it
    // (the end of the camera intro).
    static inline Event<GameMode, bool> OnRunStarted;
    // The sound switch was read or changed (GetAudioStatus, MuteAudio, UnMuteAudio).
    static inline Event<> OnMuteAudio;
    // The music or the sound volume of the settings changed (AudioVolumes).
    static inline Event<> OnVolumeChanged;
};

}  // namespace hr
