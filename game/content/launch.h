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
    // The GameMode (as int) to start.
    int mode = 0;
    // A person plays on their own progress: a locked mode must not start.
    bool needsUnlock = false;

    // With `needsUnlock`, waits for the boot load to decide on the merged progress.
    void Awake() override;
    // Reads the sound switch and starts the run now unless the boot load must decide.
    void Start() override;
    // Stops waiting for the boot load.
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
    // How the autoplayer picks its moments.
    enum class Style { Perfect, Random };
    // Perfect taps or random ones.
    Style style = Style::Perfect;
    // Random style: the chance of a tap in each frame.
    float tapChancePerFrame = 1.0f / 45.0f;

    // Taps (through the scripted input) when the style says so, while a run is played.
    void LateUpdate() override;

private:
    int waitFrames_ = 0;
};

// The engine of the current mode on the "Stack" object, or null when there is none.
StackEngine* ActiveEngine();
// The mode a keyword names; Classic for anything else.
GameMode ModeFromKeyword(const std::string& keyword);

}  // namespace hr
