#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_cache.h"

namespace hr {

// The game's sounds, synthesised in code at 44.1 kHz the first time each is asked for and
// shared afterwards. Any thread may ask.
class SoundBank {
public:
    // Frames per second of every sound made here.
    static constexpr int SAMPLE_RATE = 44100;
    // The home music's name in the sound cache.
    static constexpr const char* HOME_MUSIC_NAME = "home_music";

    // A bright, short chime for a perfect drop; the game raises its pitch (1.0 to 1.7) with
    // each combo step, so it is built from harmonic partials that stay sweet when sped up.
    static AudioClipPtr PerfectChime();
    // A short solid knock for a plain drop.
    static AudioClipPtr NormalKnock();
    // A falling, crumbling sound for the missed drop that ends a run.
    static AudioClipPtr FailedCrumble();
    // A short bright fanfare for a run that beats the mode's best: a rising arpeggio into a
    // held major chord.
    static AudioClipPtr NewBestFanfare();
    // The home screen's music: a stereo loop that repeats without a seam. The longest to
    // make, so it is kept in the user's cache folder (DataPaths::CacheDir) and read from there
    // by later starts; made once per process.
    static AudioClipPtr HomeMusic();
    // The music read from `cache`, or made and kept there when it holds no good copy.
    static AudioClipPtr HomeMusicFrom(const ClipCache& cache);
    // Works at the music for about the budget it is given each call, reading the cache on the
    // first and keeping what it made there on the last; the clip once it is whole, else null.
    using MusicSteps = std::function<AudioClipPtr(std::chrono::microseconds budget)>;
    // For builds without threads: the music made a slice per frame, so no frame waits for it.
    static MusicSteps HomeMusicInSteps(ClipCache cache);
    // Makes the music now, without any cache.
    static AudioClipPtr SynthesizeHomeMusic();
    // Hash of everything the music is made from (score, timbres, rate, generator version),
    // the key of its cached copy.
    static std::uint64_t HomeMusicKey();
};

}  // namespace hr
