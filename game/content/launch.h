#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "game/core/game_types.h"

namespace hr {

class StackEngine;

// Starts the first run of the launch in a chosen mode (the --mode option, or Classic for an
// unattended autoplay run) the way a restart does: the screens start the run at once, with no
// home screen and no camera intro. Sets the flags in its Awake, before the screens start,
// then removes itself.
class ModeLauncher : public ComponentOf<ModeLauncher> {
public:
    // The GameMode (as int) to start.
    int mode = 0;

    // Marks the reload as a restart into `mode`, then removes itself.
    void Awake() override;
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
