#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/core/game_types.h"

namespace hr {

class StackEngine;

// Starts the first run of the launch in a chosen mode (the --mode option, or Classic for an
// unattended autoplay run) the way a restart does: the screens start the run at once, with no
// home screen and no camera intro. Made ahead of the scene, so its Start comes before the
// screens' and it hears the boot load first. It reads the stored sound switch (the home
// screen, which reads it otherwise, is skipped).
//
// When `needsUnlock` (a person plays on their own progress), a locked mode does not start: the
// boot load goes on to the home screen, which tells why. Should the merged cloud copy have
// unlocked it meanwhile, the scene is loaded again to start it after all.
class ModeLauncher : public ComponentOf<ModeLauncher> {
public:
    int mode = 0;
    bool needsUnlock = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // What the home screen says when the mode asked for is locked.
    static std::string LockedMessage(const GameModeData& mode);

private:
    bool Unlocked() const;
    void StartRun();
    void OnBootData();

    Subscription bootData_;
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
