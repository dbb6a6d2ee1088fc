#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/core/game_types.h"

namespace hr {

class StackEngine;

// Starts runs while the game has no home screen of its own: a run of the chosen mode starts
// as soon as the scene does (as a restart does), and after a run ends a new one follows.
class RunStarter : public ComponentOf<RunStarter> {
public:
    static constexpr float RESTART_DELAY = 2.0f;
    bool restartAfterRun = true;
    int launchMode = 0;  // the mode asked for on the command line, for the first run

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void StartGameImmediately(int mode);

private:
    float endedFor_ = 0.0f;
    Subscription offer_;
};

// Plays by itself through the normal input path: taps the middle of the screen when the
// sliding floor is aligned (perfect) or at random moments (random).
class Autoplayer : public ComponentOf<Autoplayer> {
public:
    enum class Style { Perfect, Random };
    Style style = Style::Perfect;
    float tapChancePerFrame = 1.0f / 45.0f;

    void LateUpdate() override;

private:
    int waitFrames_ = 0;
};

StackEngine* ActiveEngine();
GameMode ModeFromKeyword(const std::string& keyword);

}  // namespace hr
