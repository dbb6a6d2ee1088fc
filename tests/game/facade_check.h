#pragma once

#include <string>

#include <glm/glm.hpp>

namespace hr {
class GameObject;
class MeshRenderer;
class StackEngine;
}  // namespace hr

namespace hr::test {

// How one side face lays the facade texture out in the world, read from its mesh, its
// transform and the material it is drawn with: the texture's u at a world coordinate along
// the axis the face runs (x for front and back faces, z for right and left ones).
struct FaceRun {
    float lo = 0.0f;  // the face's extent along its axis
    // The far end of that extent.
    float hi = 0.0f;
    float c0 = 0.0f;  // where the mesh's own u is 0 and 1
    // Where the mesh's own u is 1.
    float c1 = 1.0f;
    // The material's texture scale.
    glm::vec2 scale{1.0f};
    // The material's texture offset.
    glm::vec2 offset{0.0f};
    // The texture's u at world coordinate `c` along the axis.
    float U(float c) const { return (c - c0) / (c1 - c0) * scale.x + offset.x; }
};
// The run of `face` along x (front and back faces) or z.
FaceRun RunOf(const MeshRenderer& face, bool alongX);
// The largest difference between two runs' u (in texture widths, modulo whole repeats) over
// the first run's extent.
float Mismatch(const FaceRun& run, const FaceRun& reference);
// The largest difference between `run` and the lower storeys' own facade, which shows the one
// grid of the full-size tower.
float GridMismatch(const FaceRun& run, bool alongX);
// The worst GridMismatch over the front and right faces of every floor on the tower (all but
// the sliding one); `worst` names that face.
float TowerMismatch(const StackEngine& engine, std::string* worst = nullptr);

// What rounding the settings to hundredths may leave: 0.005 in the offset and 0.005 in the
// scale, about 0.035 units on the far edge of a face.
constexpr float GRID_TOLERANCE = 0.0102f;

}  // namespace hr::test
