/*
 * Measures how well facade textures line up across the tower by comparing the texture coordinate
 * that different faces show at the same world position. RunOf reduces a face to a linear mapping
 * from world position to u, and Mismatch compares two such mappings. GridMismatch uses a wall of
 * the base as the reference, and TowerMismatch applies it to the placed floors and keeps the worst
 * result.
 */
#include "tests/game/facade_check.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/building.h"
#include "game/core/stack_engine.h"

namespace hr::test {

FaceRun RunOf(const MeshRenderer& face, bool alongX) {
    FaceRun run;
    const Mesh& mesh = *face.Filter()->GetMesh();
    const Transform& t = face.transform();
    run.lo = 1e9f;
    run.hi = -1e9f;
    for (std::size_t i = 0; i < mesh.Positions().size(); ++i) {
        const glm::vec3 w = t.TransformPoint(mesh.Positions()[i]);
        const float c = alongX ? w.x : w.z;
        run.lo = std::min(run.lo, c);
        // Vertices are sorted by which end of the texture they carry, so c1 may be smaller than c0
        // on a mirrored face; U then simply runs backwards.
        run.hi = std::max(run.hi, c);
        (mesh.Uvs()[i].x < 0.5f ? run.c0 : run.c1) = c;
    }
    run.scale = face.SharedMaterial()->TextureScale();
    run.offset = face.SharedMaterial()->TextureOffset();
    return run;
}

float Mismatch(const FaceRun& run, const FaceRun& reference) {
    float worst = 0.0f;
    for (int i = 0; i <= 8; ++i) {
        const float c = run.lo + (run.hi - run.lo) * static_cast<float>(i) / 8.0f;
        const float d = run.U(c) - reference.U(c);
        // Taking away the nearest whole number ignores full repeats: a difference of 1.97 counts
        // as 0.03.
        worst = std::max(worst, std::abs(d - std::round(d)));
    }
    return worst;
}

float GridMismatch(const FaceRun& run, bool alongX) {
    // The lower storeys' walls: front, right, left, back.
    const Transform& base = GameObject::Find("Base")->transform();
    const MeshRenderer& wall =
        *base.GetChild(alongX ? 0 : 1).gameObject().GetComponent<MeshRenderer>();
    return Mismatch(run, RunOf(wall, alongX));
}

float TowerMismatch(const StackEngine& engine, std::string* worst) {
    float most = 0.0f;
    for (const auto& ref : engine.theStack) {
        const GameObject* floor = ref.Get();
        // Destroyed and inactive floors show nothing, and the sliding floor is not yet in line
        // with the tower.
        if (floor == nullptr || floor == engine.MovingFloor() || !floor->ActiveSelf()) {
            continue;
        }
        const Building& b = *floor->GetComponent<Building>();
        for (const bool alongX : {true, false}) {
            const MeshRenderer& face = alongX ? *b.FrontRenderer : *b.RightRenderer;
            const float m = GridMismatch(RunOf(face, alongX), alongX);
            // Only a strictly larger value is taken, so a tower with no mismatch leaves the
            // caller's string untouched.
            if (m > most) {
                most = m;
                if (worst != nullptr) {
                    *worst = floor->Name() + (alongX ? " front" : " right");
                }
            }
        }
    }
    return most;
}

}  // namespace hr::test
