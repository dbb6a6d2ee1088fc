#pragma once

#include <string_view>

namespace hr {

// How loud the music and the sounds play, as the player set them in the settings: a percent
// of their authored loudness, kept in the preference store. The sound switch mutes both
// whatever their volume; a volume changed while muted is heard once sound is on again.
struct AudioVolumes {
    // Preference keys of the two volumes.
    static constexpr std::string_view MUSIC_KEY = "musicVolume";
    // The sound effects' key; MUSIC_KEY above is the music's.
    static constexpr std::string_view SOUND_KEY = "soundVolume";
    // The loudest setting, and the one a fresh install starts with: the authored loudness.
    static constexpr int FULL = 100;
    // The step of the settings' minus and plus buttons.
    static constexpr int STEP = 10;

    // The stored music volume, 0..FULL (a stored value outside is read as the nearest end).
    static int Music();
    // The stored sound-effect volume, 0..FULL.
    static int Sound();
    // Stores the music volume (clamped to 0..FULL) and raises OnVolumeChanged.
    static void SetMusic(int percent);
    // Stores the sound-effect volume (clamped to 0..FULL) and raises OnVolumeChanged.
    static void SetSound(int percent);
    // The gain a percent stands for, 0..1.
    static float Gain(int percent);
};

}  // namespace hr
