#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hr {

// A half-line in world space; `direction` is normalised.
struct Ray {
    // Where the ray starts.
    glm::vec3 origin{0.0f};
    // Unit direction.
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    // The point `distance` along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An axis-aligned box given by centre and full size.
struct Bounds {
    // Centre in world space.
    glm::vec3 center{0.0f};
    // Full extent along each axis.
    glm::vec3 size{0.0f};
    // The corner with the smallest coordinates.
    glm::vec3 Min() const { return center - size * 0.5f; }
    // The corner with the largest coordinates.
    glm::vec3 Max() const { return center + size * 0.5f; }
};

// Euler angles are degrees applied about Z, then X, then Y (R = Ry * Rx * Rz).
glm::quat EulerToQuat(const glm::vec3& degrees);
// Inverse of EulerToQuat, each angle in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);

// Rounds half to even, as the game's width fractions and clock labels require.
double RoundHalfToEven(double value);

// a + b and a - b held at the ends of int's range instead of wrapping, so that a coin sum at
// the limit stays there.
int SaturatingAdd(int a, int b);
// a − b, held at int's ends.
int SaturatingSub(int a, int b);

// Shortest decimal text of a float ("30", "29.9", "2.5").
std::string ShortestDecimal(double value);
// The float's shortest decimal text that reads back as the same float.
std::string ShortestDecimal(float value);

}  // namespace hr
