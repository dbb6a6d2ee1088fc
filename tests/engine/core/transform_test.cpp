#include <utility>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerOrderIsZThenXThenY) {
    // A quarter turn about Y takes +X to -Z (clockwise seen from above in our frame).
    ExpectNear(EulerToQuat({0, 90, 0}) * glm::vec3(1, 0, 0), {0, 0, -1});
    // Z first (+X to +Y), then X (+Y to +Z), then Y (+Z to +X); any other order differs.
    ExpectNear(EulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0), {1, 0, 0});
    ExpectNear(EulerToQuat({90, 90, 90}) * glm::vec3(0, 1, 0), {0, 0, 1});
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(80, 200, 300), glm::vec3(0, 0, 180)}) {
        ExpectNear(QuatToEuler(EulerToQuat(e)), e, 1e-2f);
    }
}

// The same texts on every standard library, including the browser build's, which has no
// floating-point to_chars.
TEST(MathTest, ShortestDecimalIsTheFewestDigitsThatReadBack) {
    const std::pair<double, const char*> doubles[] = {
        {5, "5"},
        {2.5, "2.5"},
        {100, "100"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {1e-5, "1e-05"},
        {0.0001, "1e-04"},
        {0.001, "0.001"},  // as long either way: fixed
        {1.0 / 3, "0.3333333333333333"},
        {123456789, "123456789"},
        {-1234.5678, "-1234.5678"},
    };
    for (const auto& [value, text] : doubles) {
        EXPECT_EQ(ShortestDecimal(value), text);
    }
    const std::pair<float, const char*> floats[] = {
        {30.0f, "30"}, {29.9f, "29.9"}, {0.3f, "0.3"}, {16777216.0f, "16777216"}, {1e-45f, "1e-45"},
    };
    for (const auto& [value, text] : floats) {
        EXPECT_EQ(ShortestDecimal(value), text);
    }
}

TEST(TransformTest, WorldValuesFollowTheHierarchyAndSetParentKeepsWorldPose) {
    test::TestWorld tw;
    GameObject& p = tw.world().CreateObject("P");
    p.transform().SetLocalPosition({0, -1.6f, 0});
    p.transform().SetLocalScale({2, 2, 2});
    GameObject& c = tw.world().CreateObject("C", &p.transform());
    c.transform().SetLocalPosition({1, 0.8f, 0});
    ExpectNear(c.transform().Position(), {2, 0, 0});
    ExpectNear(p.transform().TransformPoint({0.5f, 0, 0}), {1, -1.6f, 0});

    c.transform().SetParent(nullptr, true);
    ExpectNear(c.transform().Position(), {2, 0, 0});
    ExpectNear(c.transform().LocalScale(), {2, 2, 2});
    c.transform().SetParent(&p.transform(), false);
    ExpectNear(c.transform().LocalPosition(), {2, 0, 0});
    EXPECT_EQ(p.transform().GetChild(0).gameObject().Name(), "C");
}

}  // namespace
}  // namespace hr
