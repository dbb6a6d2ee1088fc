/*
 * Keeps the two volume percentages in the preference store, clamping them on both reading and
 * writing, and turns a percent into a gain.
 */
#include "game/core/audio_volumes.h"

#include <algorithm>

#include "engine/store/preference_store.h"
#include "game/core/game_events.h"
#include "game/services/game_environment.h"

namespace hr {
namespace {

int Read(std::string_view key) {
    if (!GameEnvironment::Exists()) {
        return AudioVolumes::FULL;
    }
    const std::int64_t stored =
        GameEnvironment::Get().preferences().GetInt(key, AudioVolumes::FULL);
    // Clamped while still 64 bits wide, so a huge stored value becomes 100 instead of wrapping
    // when narrowed to int.
    return static_cast<int>(std::clamp<std::int64_t>(stored, 0, AudioVolumes::FULL));
}

void Write(std::string_view key, int percent) {
    if (GameEnvironment::Exists()) {
        GameEnvironment::Get().preferences().SetInt(key,
                                                    std::clamp(percent, 0, AudioVolumes::FULL));
    }
    // Raised after the store, so listeners that read the volume back get the new value.
    GameEvents::OnVolumeChanged.Raise();
}

}  // namespace

int AudioVolumes::Music() {
    return Read(MUSIC_KEY);
}

int AudioVolumes::Sound() {
    return Read(SOUND_KEY);
}

void AudioVolumes::SetMusic(int percent) {
    Write(MUSIC_KEY, percent);
}

void AudioVolumes::SetSound(int percent) {
    Write(SOUND_KEY, percent);
}

float AudioVolumes::Gain(int percent) {
    // Both sides become float first, since integer division would turn 70 / 100 into 0 instead of
    // 0.7.
    return static_cast<float>(std::clamp(percent, 0, FULL)) / static_cast<float>(FULL);
}

}  // namespace hr
