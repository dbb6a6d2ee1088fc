#pragma once

namespace hr {

class World;
enum class MusicLoading;

// The numbers of the authored game scene (build index 0).
struct SceneLayout {
    // Floors in the tower's ring, as the engines expect.
    static constexpr int FLOOR_COUNT = 14;
    // Height of a floor's faces, one storey.
    static constexpr float FLOOR_MESH_HEIGHT = 0.8f;
    // Height of a rubble piece's faces.
    static constexpr float RUBBLE_MESH_HEIGHT = 0.23f;
    static constexpr float BURST_SIZE = 0.075f;  // a dot on the roof, swelling to ring it
    // Far below the lowest storey the camera shows, also when it has pulled back.
    static constexpr float CATCHER_Y = -60.0f;
};

// Makes every object of the game scene: the surviving singletons (kept from the first build
// on), the camera, the light, the tower of 14 floors, the catcher and the templates. The home
// music is made as `music` says when the music player is first made.
void BuildGameScene(World& world, MusicLoading music);

}  // namespace hr
