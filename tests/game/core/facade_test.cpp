// Facades and rubble after whole sequences of Classic drops, measured as a player sees them:
// from each face's mesh, place and drawn texture settings.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/ui/ui_controller.h"
#include "tests/game/facade_check.h"
#include "tests/game/game_harness.h"

namespace hr::test {
namespace {

constexpr float MISS = 50.0f;  // far off the tower: the drop fails and the chance is taken

std::set<GameObject*> Rubble(World& w) {
    std::set<GameObject*> out;
    for (GameObject* o : w.Objects()) {
        if (o->Name() == "Ruble" && !o->IsTemplate() && o->transform().Parent() == nullptr) {
            out.insert(o);
        }
    }
    return out;
}

// Stops the sliding floor `off` past the floor below along its slide and taps. A cut's piece
// must lie beside the floor below, in the strip of the sliding floor that overhung it, and
// show the stretch of facade that strip showed.
void DropAt(GameWorld& w, float off) {
    w.Step();  // the last tap's press ends
    StackOriginal& e = w.classic();
    const bool alongX = e.isMoveOnX;
    GameObject& floor = *e.MovingFloor();
    const Transform& top = e.Floor(e.TopIndex())->transform();
    Transform& t = floor.transform();
    glm::vec3 p = t.LocalPosition();
    (alongX ? p.x : p.z) = (alongX ? e.lastTilePosition.x : e.lastTilePosition.z) + off;
    t.SetLocalPosition(p);
    const Building& b = *floor.GetComponent<Building>();
    const FaceRun shown = RunOf(alongX ? *b.FrontRenderer : *b.RightRenderer, alongX);
    const float belowAt = alongX ? top.LocalPosition().x : top.LocalPosition().z;
    const float belowHalf = 0.5f * (alongX ? top.LocalScale().x : top.LocalScale().z);
    const std::set<GameObject*> before = Rubble(w.world());

    w.TapPlayArea();
    w.Step();
    if (off == MISS) {
        ASSERT_EQ(w.controller().CurrentState, GameState::EndingGame);
        w.StepSeconds(2.1);
        GameObject::Find("UIController")->GetComponent<UIController>()->GetSecondChance();
        w.StepSeconds(0.6);  // the restore's scaling
        return;
    }
    ASSERT_EQ(w.controller().CurrentState, GameState::InGame);
    std::vector<GameObject*> made;
    for (GameObject* o : Rubble(w.world())) {
        if (before.count(o) == 0) {
            made.push_back(o);
        }
    }
    const bool cut = std::abs(off) > StackOriginal::ERROR_MARGIN;
    ASSERT_EQ(made.size(), cut ? 1u : 0u);
    if (!cut) {
        return;
    }
    const RubleCutter& piece = *made[0]->GetComponent<RubleCutter>();
    const FaceRun strip = RunOf(alongX ? *piece.FrontRenderer : *piece.RightRenderer, alongX);
    constexpr float EPS = 1e-3f;
    EXPECT_TRUE(strip.hi <= belowAt - belowHalf + EPS || strip.lo >= belowAt + belowHalf - EPS)
        << "the piece lies beside the floor below: " << strip.lo << ".." << strip.hi << " against "
        << belowAt - belowHalf << ".." << belowAt + belowHalf;
    EXPECT_GE(strip.lo, shown.lo - EPS) << "and within the floor that was cut";
    EXPECT_LE(strip.hi, shown.hi + EPS);
    EXPECT_LE(Mismatch(strip, shown), GRID_TOLERANCE) << "it shows the strip that was cut off";
}

TEST(FacadeTest, CutSequencesKeepEveryWindowColumnInLineAndDropTheStripThatOverhung) {
    struct Case {
        const char* name;
        std::vector<float> drops;  // offsets past the floor below, X first, then alternating
    };
    const std::vector<Case> cases = {
        {"alternating sides", {0.6f, 0.5f, -0.7f, -0.4f, 0.3f, -0.45f, 0.35f}},
        // The tower moves off its axis; then a floor whose centre is at negative x overhangs
        // on the + side, and the same along Z.
        {"off the axis along X", {-1.2f, 0.0f, 0.5f, -0.3f}},
        {"off the axis along Z", {0.0f, -1.2f, 0.0f, 0.5f, 0.2f}},
        {"widening", {0, 0, 0, 0, 0, 0, 0.6f, -0.5f, 0, 0, 0, 0, 0.3f, -0.25f}},
        {"second chance", {0.8f, -0.6f, MISS, 0.4f, -0.3f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld w;
        w.StartClassic();
        w.classic().tileSpeed = 0.0f;
        for (std::size_t i = 0; i < c.drops.size(); ++i) {
            SCOPED_TRACE(i);
            DropAt(w, c.drops[i]);
            if (HasFatalFailure()) {
                return;
            }
            std::string worst;
            EXPECT_LE(TowerMismatch(w.classic(), &worst), GRID_TOLERANCE) << worst;
        }
    }
}

}  // namespace
}  // namespace hr::test
