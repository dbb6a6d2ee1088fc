#pragma once

#include <glm/glm.hpp>

namespace hr {

// The 2D part of a world matrix, as the UI uses it: canvas = (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    // (a, b) and (c, d): where the local X and Y axes go; (tx, ty): the translation.
    float a, b, c, d, tx, ty;
    // Takes the XY part of a world matrix.
    explicit Affine2(const glm::mat4& m)
        : a(m[0][0]), b(m[0][1]), c(m[1][0]), d(m[1][1]), tx(m[3][0]), ty(m[3][1]) {}
    // Maps a local point to canvas units.
    glm::vec2 Apply(glm::vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Zero when the element is squashed flat (nothing to hit or draw).
    float Determinant() const { return a * d - b * c; }
};

}  // namespace hr
