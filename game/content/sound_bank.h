#pragma once

#include "engine/audio/audio_clip.h"

namespace hr {

// The game's sounds, synthesised in code at 44.1 kHz the first time each is asked for and
// shared afterwards.
class SoundBank {
public:
    static constexpr int SAMPLE_RATE = 44100;

    // A bright, short chime for a perfect drop; the game raises its pitch (1.0 to 1.7) with
    // each combo step, so it is built from harmonic partials that stay sweet when sped up.
    static AudioClipPtr PerfectChime();
    // A short solid knock for a plain drop.
    static AudioClipPtr NormalKnock();
    // A falling, crumbling sound for the missed drop that ends a run.
    static AudioClipPtr FailedCrumble();
    // The home screen's music: a stereo loop that repeats without a seam.
    static AudioClipPtr HomeMusic();
};

}  // namespace hr
