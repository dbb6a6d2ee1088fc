/*
 * Checks how a floor grows a park on the part of its roof that the floor above leaves uncovered:
 * when it grows, where the panel goes, which prop is placed and what a reset undoes. The fixture
 * builds a prop table and two stacked floors, steps the world once, and then drives the lower
 * floor's generator. Tests either go through CreatePark and let simulated time run the growth, or
 * set the panel's size by hand and ask for the props directly. Later tests leave the fixture
 * behind to measure the real templates against their strips, then follow skins, cuts and a scene
 * reload through the whole game world. Resets act on the panel at once, but objects go away when
 * the world steps, so most loops step after a reset.
 */
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/park_props.h"
#include "game/core/stack_original.h"
#include "game/scenery/park_database.h"
#include "game/scenery/park_generator.h"
#include "game/skins/building_skinner.h"
#include "tests/game/game_harness.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

constexpr float EPS = 1e-4f;
// WHITE is both the border colour without a skin and the lawn's colour before its fade, so a lawn
// test has to see WHITE first for LAWN_GREEN to prove anything.
const glm::vec4 LAWN_GREEN{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 WHITE{1.0f};

// Compares channel by channel so that a failure names the channel. The tolerance is ten times
// looser than EPS.
void ExpectColor(glm::vec4 a, glm::vec4 b) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i], b[i], 1e-3f) << "channel " << i;
    }
}

glm::vec4 MainColor(GameObject& obj) {
    return obj.GetComponent<MeshRenderer>()->GetMaterial().Color();
}

// Collects the direct children of the props root; parts nested inside a prop are not counted.
// Children already marked destroyed are skipped, so a reset prop does not count even if it is
// still attached. The pointers are borrowed and should be fetched again after a reset.
std::vector<GameObject*> Props(ParkGenerator& gen) {
    std::vector<GameObject*> out;
    for (Transform* t : gen.ParkPropertiesRoot->transform().Children()) {
        if (!t->gameObject().IsDestroyed()) {
            out.push_back(&t->gameObject());
        }
    }
    return out;
}

// Two floors as the scene makes them, a table of named test templates and no skin: the
// generator falls back to park 0, a green lawn and a white border.
class ParkTest : public ::testing::Test {
protected:
    void SetUp() override {
        World& w = tw.world();
        GameObject& tableObj = w.CreateObject("ParkDatabase");
        table = &tableObj.AddComponent<ParkDatabase>();
        ParkData park;
        // One template per size class, so a prop's name tells which list it was drawn from. ParkId
        // keeps its default, which lookups by id 0 rely on.
        park.SmallSizePark = {&Template("Small", {1.0f, 3.5f, 1.0f})};
        park.MidSizePark = {&Template("Mid", {1.0f, 3.5f, 1.0f})};
        park.BigSizePark = {&Template("Big", {1.0f, 3.5f, 1.0f})};
        table->Parks.push_back(park);
        GameObject& stack = w.CreateObject("Stack");
        second = &Floor(stack, "Second");
        top = &Floor(stack, "Top");
        top->transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
        // The generator under test belongs to the lower floor, because the park grows on its roof
        // while the top floor covers the rest.
        gen = second->GetComponent<ParkGenerator>();
        // The generator's references are read only after this step, so the table has to exist
        // before it.
        tw.Step();
    }

    // Builds a prop with one child part, hung from the table. Scale is set on the template itself,
    // since spawned copies derive theirs from it.
    GameObject& Template(const std::string& name, glm::vec3 scale) {
        GameObject& t = tw.world().CreateObject(name, &table->gameObject().transform());
        t.transform().SetLocalScale(scale);
        tw.world().CreateObject("Part", &t.transform());
        t.MakeTemplate();
        return t;
    }

    // The 3.5 by 3.5 footprint turns the panel's fractions into world sizes: a panel scale of 0.5
    // spans 1.75. MakeFloorPark also attaches the ParkGenerator that SetUp fetches.
    GameObject& Floor(GameObject& stack, const char* name) {
        GameObject& f = tw.world().CreateObject(name, &stack.transform());
        f.transform().SetLocalScale({3.5f, 1.0f, 3.5f});
        ParkProps::MakeFloorPark(f);
        return f;
    }

    // The panel carries the border colour; the lawn is a separate object, ParkLawn, with its own
    // material.
    GameObject& Panel() { return *gen->Park; }

    // Cuts the top floor to `ratio` of the second along the cut axis, shifted by `shift`.
    void CutTop(bool alongZ, float ratio, float shift) {
        // Starts from the second floor's scale, not the top's, so repeated cuts do not multiply:
        // ratio 0.4 gives 3.5 * 0.4 = 1.4 every time. The position, however, starts from the top's
        // own, so a shift on the other axis stays.
        glm::vec3 s = second->transform().LocalScale();
        glm::vec3 p = top->transform().LocalPosition();
        (alongZ ? s.z : s.x) *= ratio;
        (alongZ ? p.z : p.x) = shift;
        top->transform().SetLocalScale(s);
        top->transform().SetLocalPosition(p);
    }

    // Sets the grown panel to a world size along its own axes, then shows the park.
    void ShowWithSize(glm::vec2 size, bool moveOnX) {
        const glm::vec3 floor = second->transform().LocalScale();
        // The panel is scaled by its floor, and its own Y lies along the floor's Z, hence the
        // division by floor.z. A wanted 1.7 on a 3.5 floor becomes a local scale of about 0.486.
        Panel().transform().SetLocalScale({size.x / floor.x, size.y / floor.z, 1.0f});
        gen->ShowParkProperties(moveOnX);
    }

    // The world holds the objects; the pointers below only borrow them.
    test::TestWorld tw;
    ParkDatabase* table = nullptr;
    GameObject* second = nullptr;
    GameObject* top = nullptr;
    ParkGenerator* gen = nullptr;
};

TEST_F(ParkTest, FindsTheTableByNameAndLaysThePanelOnTheRoof) {
    EXPECT_EQ(gen->parkDatabase.Get(), table);
    EXPECT_EQ(gen->skinController.Get(), nullptr);
    Transform& t = Panel().transform();
    test::ExpectVec(t.LocalScale(), glm::vec3(0.0f), EPS);
    // Own X along the floor's X, own Y along its Z, facing up.
    test::ExpectVec(t.LocalRotation() * glm::vec3(1, 0, 0), {1, 0, 0}, EPS);
    // With the line before and the one after, this pins a quarter turn about X: Y goes to Z, and
    // -Z goes to Y.
    test::ExpectVec(t.LocalRotation() * glm::vec3(0, 1, 0), {0, 0, 1}, EPS);
    test::ExpectVec(t.LocalRotation() * glm::vec3(0, 0, -1), {0, 1, 0}, EPS);
}

TEST_F(ParkTest, RatioOfThreeQuartersBuildsNothingBelowItGrows) {
    struct Case {
        bool isMoveOnX;
        float ratio;
        bool grows;
    };
    // The limit itself does not grow: 0.75 * 3.5 is 2.625, which a float holds exactly, so the
    // boundary case is not blurred by rounding. 0.7499 lies just below it and does grow.
    for (const Case c :
         {Case{true, 0.75f, false}, Case{true, 0.7499f, true}, Case{false, 0.75f, false},
          Case{false, 0.5f, true}, Case{true, 1.0f, false}}) {
        SCOPED_TRACE(testing::Message() << c.isMoveOnX << " " << c.ratio);
        gen->ResetPark();
        second->transform().SetLocalScale({3.5f, 1.0f, 3.5f});
        top->transform().SetLocalScale({3.5f, 1.0f, 3.5f});
        // On a slide along X the last cut was along Z.
        CutTop(c.isMoveOnX, c.ratio, -0.2f);
        gen->CreatePark(c.isMoveOnX, top->transform(), second->transform());
        // ResetPark leaves the panel at 0.99, so a zero here shows that CreatePark clears it, even
        // for a ratio that will grow nothing.
        test::ExpectVec(Panel().transform().LocalScale(), glm::vec3(0.0f), EPS);
        ExpectColor(MainColor(Panel()), WHITE);
        ExpectColor(MainColor(*gen->ParkLawn), WHITE);
        tw.StepSeconds(0.5);
        EXPECT_EQ(Panel().transform().LocalScale().x > 0.0f, c.grows);
        tw.StepSeconds(0.8);
        // Once grown, the panel spans nearly the whole roof at 0.99 on each axis, for ratio 0.5 as
        // well as 0.7499. The strip's size is only what it grows towards.
        const float grown = c.grows ? 0.99f : 0.0f;
        test::ExpectVec(Panel().transform().LocalScale(), glm::vec3(grown), EPS);
        EXPECT_EQ(Props(*gen).size(), c.grows ? 1u : 0u);
        ExpectColor(MainColor(*gen->ParkLawn), c.grows ? LAWN_GREEN : WHITE);
        ExpectColor(MainColor(Panel()), WHITE);
    }
}

TEST_F(ParkTest, PanelGrowsOnTheUncoveredSideAndThePropsFollowIt) {
    constexpr float R = 0.4f;
    // Centre of the uncovered strip in floor fractions. With R = 0.4 the strip is 0.6 wide and
    // reaches in from the edge at 0.5 to -0.1, so its centre is 0.2.
    constexpr float SIDE = 0.5f - (1.0f - R) * 0.5f;
    struct Case {
        bool isMoveOnX;
        float shift;
        glm::vec3 centre;
        glm::vec3 grownScale;
    };
    // Only the sign of the shift matters: the strip lies opposite to it, and 0.3 itself never
    // enters the centre. With isMoveOnX true the strip is narrow along the floor's Z, which is the
    // panel's Y, so the 0.6 sits in the second scale component.
    for (const Case c : {
             // Top floor toward -Z: the strip is on the +Z side, and the mirror.
             Case{true, -0.3f, {0.0f, 0.81f, SIDE}, {1.0f, 1.0f - R, 1.0f}},
             Case{true, 0.3f, {0.0f, 0.81f, -SIDE}, {1.0f, 1.0f - R, 1.0f}},
             Case{false, -0.3f, {SIDE, 0.81f, 0.0f}, {1.0f - R, 1.0f, 1.0f}},
             Case{false, 0.3f, {-SIDE, 0.81f, 0.0f}, {1.0f - R, 1.0f, 1.0f}},
             // Centred: the panel stays at the origin.
             Case{true, 0.0f, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f - R, 1.0f}},
         }) {
        SCOPED_TRACE(testing::Message() << c.isMoveOnX << " " << c.shift);
        gen->ResetPark();
        tw.Step();
        second->transform().SetLocalScale({3.5f, 1.0f, 3.5f});
        top->transform().SetLocalScale({3.5f, 1.0f, 3.5f});
        // CutTop writes only one of x and z, so without this the z shift of the first cases would
        // remain when the cut moves to X.
        top->transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
        CutTop(c.isMoveOnX, R, c.shift);
        gen->CreatePark(c.isMoveOnX, top->transform(), second->transform());
        test::ExpectVec(Panel().transform().LocalPosition(), c.centre, EPS);
        // Mid-grow every axis is the same part of the way to its target.
        tw.StepSeconds(0.5);
        const glm::vec3 growing = Panel().transform().LocalScale();
        EXPECT_GT(growing.z, 0.0f);
        // The target for z is 1, so growing.z is itself the progress. At progress t the first case
        // must read (t, 0.6t, t).
        test::ExpectVec(growing, c.grownScale * growing.z, EPS);
        tw.StepSeconds(0.6);
        // After growth the panel moves back to the middle of the roof, while ParkPosition keeps
        // the strip's centre for placing props. The prop takes x and z from it but a fixed height
        // of 0.81, even in the centred case where the stored height is 0.
        test::ExpectVec(gen->ParkPosition, c.centre, EPS);
        test::ExpectVec(Panel().transform().LocalPosition(), {0.0f, 0.81f, 0.0f}, EPS);
        const std::vector<GameObject*> props = Props(*gen);
        ASSERT_EQ(props.size(), 1u);
        test::ExpectVec(props[0]->transform().LocalPosition(), {c.centre.x, 0.81f, c.centre.z},
                        EPS);
    }
}

TEST_F(ParkTest, StripSizeChoosesTheTemplateList) {
    struct Case {
        glm::vec2 size;
        const char* prop;  // null: lawn only
    };
    // The shorter side decides, and each limit is tried on and just under its value: from 1.7 Big,
    // from 1.2 Mid, from 0.6 Small, below that no prop. So 1.69 x 3.5 is Mid despite its length,
    // and the swapped pairs show that either axis can be the short one.
    for (const Case c :
         {Case{{1.7f, 1.7f}, "Big"}, Case{{3.5f, 1.7f}, "Big"}, Case{{1.69f, 3.5f}, "Mid"},
          Case{{1.2f, 1.2f}, "Mid"}, Case{{3.5f, 1.19f}, "Small"}, Case{{0.6f, 0.6f}, "Small"},
          Case{{0.59f, 3.5f}, nullptr}, Case{{3.5f, 0.59f}, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
        gen->ResetPark();
        tw.Step();
        // CreatePark is bypassed here, so the lawn may still be green from the case before, and
        // the fade check below would then pass without any fade.
        gen->ParkLawn->GetComponent<MeshRenderer>()->GetMaterial().SetColor(WHITE);
        ShowWithSize(c.size, false);
        EXPECT_NEAR(gen->ParkSize.x, c.size.x, EPS);
        EXPECT_NEAR(gen->ParkSize.y, c.size.y, EPS);
        const std::vector<GameObject*> props = Props(*gen);
        if (c.prop == nullptr) {
            EXPECT_TRUE(props.empty());
        } else {
            ASSERT_EQ(props.size(), 1u);
            EXPECT_EQ(props[0]->Name(), c.prop);
        }
        // Props or not, the lawn fades in.
        tw.StepSeconds(0.3);
        ExpectColor(MainColor(*gen->ParkLawn), LAWN_GREEN);
    }
}

TEST_F(ParkTest, SizeIsMeasuredAlongThePanelsOwnAxesOnANarrowFloor) {
    // A floor cut to 2 across X: the panel's own Y (the floor's Z) still spans 3.5.
    second->transform().SetLocalScale({2.0f, 1.0f, 3.5f});
    Panel().transform().SetLocalScale({0.5f, 1.0f, 1.0f});
    gen->ShowParkProperties(true);
    // 0.5 * 2.0 = 1.0 along X and 1.0 * 3.5 along Z, so the shorter side falls in the Small range.
    // Swapping the floor's axes would give 1.75 and 2.0, and pick Big.
    EXPECT_NEAR(gen->ParkSize.x, 1.0f, EPS);
    EXPECT_NEAR(gen->ParkSize.y, 3.5f, EPS);
    ASSERT_EQ(Props(*gen).size(), 1u);
    EXPECT_EQ(Props(*gen)[0]->Name(), "Small");
}

// In a list of two or more, the draw stops short of the last entry: two names always give A, three
// give A or B. A list of one still yields its only template, as the fixture's lists show.
TEST_F(ParkTest, TheDrawNeverReachesAListsLastTemplate) {
    struct Case {
        std::vector<const char*> names;
        std::vector<const char*> drawn;
    };
    for (const Case& c : {Case{{"A", "B"}, {"A"}}, Case{{"A", "B", "C"}, {"A", "B"}}}) {
        SCOPED_TRACE(c.names.size());
        table->Parks[0].BigSizePark.clear();
        for (const char* n : c.names) {
            table->Parks[0].BigSizePark.emplace_back(&Template(n, {1.0f, 3.5f, 1.0f}));
        }
        // A fixed seed makes the 40 draws repeatable, so a missing name is a real change and not
        // bad luck.
        Random::Seed(7);
        std::map<std::string, int> seen;
        for (int i = 0; i < 40; ++i) {
            gen->ResetPark();
            tw.Step();
            ShowWithSize({2.0f, 2.0f}, false);
            for (GameObject* p : Props(*gen)) {
                ++seen[p->Name()];
            }
        }
        // Must come before the loop below, because seen[n] inserts a zero entry for a name that
        // was never drawn. The size is what catches the last template turning up.
        EXPECT_EQ(seen.size(), c.drawn.size());
        for (const char* n : c.drawn) {
            EXPECT_GT(seen[n], 0) << n;
        }
    }
}

TEST_F(ParkTest, AStripAlongZTurnsThePropAndSwapsItsScale) {
    table->Parks[0].BigSizePark = {&Template("Odd", {0.5f, 2.0f, 0.25f})};
    // This turn must not reach the copies: both expected rotations below are free of the 30
    // degrees.
    table->Parks[0].BigSizePark[0]->transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    gen->ParkPosition = {-0.3f, 0.0f, 0.0f};
    // SpawnPark reads its place from ParkPosition, so that is set first. True here means a strip
    // running along Z with its centre shifted on X, whereas true given to CreatePark yields a
    // strip shifted on Z.
    gen->SpawnPark(*table->Parks[0].BigSizePark[0], true);
    std::vector<GameObject*> props = Props(*gen);
    ASSERT_EQ(props.size(), 1u);
    Transform& turned = props[0]->transform();
    EXPECT_EQ(turned.Parent(), &gen->ParkPropertiesRoot->transform());
    // X and Z change places, and the height becomes 3.5 instead of the template's 2.0. Without the
    // turn, below, the template's scale is kept whole.
    test::ExpectVec(turned.LocalScale(), {0.25f, 3.5f, 0.5f}, EPS);
    // A quarter turn about its own vertical: its X now runs along the floor's Z.
    test::ExpectVec(turned.LocalRotation() * glm::vec3(1, 0, 0), {0, 0, 1}, EPS);
    test::ExpectVec(turned.LocalPosition(), {-0.3f, 0.81f, 0.0f}, EPS);
    EXPECT_TRUE(props[0]->ActiveSelf());
    EXPECT_FALSE(props[0]->IsTemplate());

    gen->ResetPark();
    tw.Step();
    gen->ParkPosition = {0.0f, 0.0f, 0.2f};
    gen->SpawnPark(*table->Parks[0].BigSizePark[0], false);
    props = Props(*gen);
    ASSERT_EQ(props.size(), 1u);
    test::ExpectVec(props[0]->transform().LocalScale(), {0.5f, 2.0f, 0.25f}, EPS);
    test::ExpectVec(props[0]->transform().LocalRotation() * glm::vec3(1, 0, 0), {1, 0, 0}, EPS);
    test::ExpectVec(props[0]->transform().LocalPosition(), {0.0f, 0.81f, 0.2f}, EPS);
}

TEST_F(ParkTest, ResetKeepsTheRootAndRemovesEveryPropBelowIt) {
    ShowWithSize({2.0f, 2.0f}, false);
    GameObject& extra = tw.world().CreateObject("Loose", &gen->ParkPropertiesRoot->transform());
    tw.world().CreateObject("Nested", &extra.transform());
    // One spawned prop plus Loose; Nested is a grandchild and is not counted. Loose shows that a
    // reset clears whatever hangs from the root, not just what the generator spawned.
    ASSERT_EQ(Props(*gen).size(), 2u);
    gen->ResetPark();
    // The panel is checked before the step and the children after it, since only the removal waits
    // for the world.
    test::ExpectVec(Panel().transform().LocalScale(), glm::vec3(0.99f), EPS);
    test::ExpectVec(Panel().transform().LocalPosition(), glm::vec3(0.0f), EPS);
    tw.Step();
    ASSERT_TRUE(gen->ParkPropertiesRoot);
    EXPECT_EQ(gen->ParkPropertiesRoot->transform().ChildCount(), 0);
    EXPECT_EQ(tw.world().Find("Nested"), nullptr);
}

TEST_F(ParkTest, ResetDuringTheGrowStopsIt) {
    CutTop(true, 0.5f, -0.2f);
    gen->CreatePark(true, top->transform(), second->transform());
    tw.StepSeconds(0.5);
    gen->ResetPark();
    tw.StepSeconds(1.0);
    test::ExpectVec(Panel().transform().LocalScale(), glm::vec3(0.99f), EPS);
    // A finished growth also ends at scale 0.99, so the scale alone proves little. The height
    // does: it would be 0.81 had the growth run on, and a prop would have appeared.
    test::ExpectVec(Panel().transform().LocalPosition(), glm::vec3(0.0f), EPS);
    EXPECT_TRUE(Props(*gen).empty());
}

TEST_F(ParkTest, UnknownParkIdGrowsABareLawn) {
    // Without a skin the generator asks for id 0, which the table no longer holds. The failed
    // lookup is logged and costs only the props; the lawn still fades in.
    table->Parks[0].ParkId = 5;
    ShowWithSize({2.0f, 2.0f}, false);
    EXPECT_TRUE(Props(*gen).empty());
    EXPECT_TRUE(Log::Contains("park id 0"));
    tw.StepSeconds(0.3);
    ExpectColor(MainColor(*gen->ParkLawn), LAWN_GREEN);
}

TEST_F(ParkTest, TableLooksUpTheFirstEntryAndKeepsOneInstance) {
    ParkData again;
    again.ParkId = 0;
    table->Parks.push_back(again);
    // Both entries now have id 0 and the first wins. The address is taken after push_back, which
    // may have moved the vector's elements.
    EXPECT_EQ(table->GetParkDataById(0), &table->Parks[0]);
    EXPECT_EQ(table->GetParkDataById(3), nullptr);
    EXPECT_EQ(ParkDatabase::Instance(), table);
    GameObject& copyObj = tw.world().CreateObject("ParkDatabase");
    copyObj.AddComponent<ParkDatabase>();
    // An ObjectRef turns false once its object is destroyed, where a plain pointer would dangle.
    // It lets the test see that the second table removed itself in the step.
    const ObjectRef<GameObject> copy = &copyObj;
    tw.Step();
    EXPECT_EQ(ParkDatabase::Instance(), table);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(table->gameObject().SurvivesSceneLoad());
}

// Every template of the table fits the narrowest strip of its size class, on either side of a
// floor and in either direction, and stands on the roof.
TEST(ParkTable, EveryTemplateFitsItsStrip) {
    test::TestWorld tw;
    World& w = tw.world();
    ParkDatabase& table = ParkProps::MakeDatabase(w);
    GameObject& floor = w.CreateObject("Floor");
    ParkGenerator& gen = ParkProps::MakeFloorPark(floor);
    tw.Step();
    struct SizeClass {
        const char* name;
        // A pointer to member, so one loop can read all three lists through park->*sc.list.
        std::vector<ObjectRef<GameObject>> ParkData::*list;
        float strip;
        float floorWidth;  // a full floor cannot leave a strip narrower than 0.875
    };
    // Each strip is the least width that selects its class. Growth needs a cut below 0.75, so a
    // strip is over a quarter of its floor: 0.875 on a 3.5 floor, but 0.5 on one 2 wide, which
    // makes 0.6 possible there.
    const SizeClass classes[] = {{"small", &ParkData::SmallSizePark, 0.6f, 2.0f},
                                 {"mid", &ParkData::MidSizePark, 1.2f, 3.5f},
                                 {"big", &ParkData::BigSizePark, 1.7f, 3.5f}};
    EXPECT_TRUE(table.Parks.empty()) << "no set is made before a skin asks for it";
    EXPECT_EQ(table.GetParkDataById(ParkProps::PARK_COUNT), nullptr);
    for (int id = 0; id < ParkProps::PARK_COUNT; ++id) {
        // The lookup is what creates the set: the table was empty above, and PARK_COUNT, one past
        // the last id, gave null.
        const ParkData* park = table.GetParkDataById(id);
        ASSERT_NE(park, nullptr) << id;
        for (const SizeClass& sc : classes) {
            const auto& list = park->*sc.list;
            ASSERT_FALSE(list.empty()) << id << " " << sc.name;
            for (bool moveOnX : {false, true}) {
                for (float side : {-1.0f, 1.0f}) {
                    // The strip across the cut axis, the floor's full length along the other.
                    const float w = sc.floorWidth;
                    floor.transform().SetLocalScale(moveOnX ? glm::vec3{w, 1.0f, 3.5f}
                                                            : glm::vec3{3.5f, 1.0f, w});
                    // Puts the strip flush with the floor's edge. For a 0.6 strip on a floor 2
                    // wide this is 0.5 - 0.15 = 0.35, or 0.7 in world units, so the strip runs
                    // from 0.4 to the edge at 1.0.
                    const float centre = side * (0.5f - sc.strip / w * 0.5f);
                    gen.ParkPosition =
                        moveOnX ? glm::vec3{centre, 0.0f, 0.0f} : glm::vec3{0.0f, 0.0f, centre};
                    // The box starts at roof height 0.8 and is 1 high, so a prop may neither sink
                    // into the floor nor rise above 1.8.
                    glm::vec3 lo = moveOnX ? glm::vec3{centre * w - sc.strip * 0.5f, 0.8f, -1.75f}
                                           : glm::vec3{-1.75f, 0.8f, centre * w - sc.strip * 0.5f};
                    glm::vec3 hi = lo + (moveOnX ? glm::vec3{sc.strip, 1.0f, 3.5f}
                                                 : glm::vec3{3.5f, 1.0f, sc.strip});
                    // All templates of the list stand in the same place at once; that is harmless,
                    // since each renderer is measured against the box by itself.
                    for (const ObjectRef<GameObject>& t : list) {
                        ASSERT_TRUE(t);
                        EXPECT_TRUE(t->IsTemplate());
                        gen.SpawnPark(*t, moveOnX);
                    }
                    for (GameObject* prop : Props(gen)) {
                        for (MeshRenderer* r : prop->GetComponentsInChildren<MeshRenderer>()) {
                            const Bounds b = r->WorldBounds();
                            SCOPED_TRACE(testing::Message()
                                         << prop->Name() << " " << moveOnX << " " << side);
                            for (int a = 0; a < 3; ++a) {
                                EXPECT_GE(b.Min()[a], lo[a] - 1e-3f) << "axis " << a;
                                EXPECT_LE(b.Max()[a], hi[a] + 1e-3f) << "axis " << a;
                            }
                        }
                    }
                    // Both calls are needed before the next placement, or old props would be
                    // measured against a strip they were not placed on.
                    gen.ResetPark();
                    tw.Step();
                }
            }
        }
    }
}

// Putting a skin on makes its park set and drops the set worn before; a park already grown
// keeps its props.
TEST(ParkScene, WearingASkinMakesOnlyItsParkSet) {
    test::GameWorld gw;
    BuildingSkinner* skinner = gw.world().Find("BuildingSkinner")->GetComponent<BuildingSkinner>();
    ParkDatabase* table = ParkDatabase::Instance();
    ASSERT_NE(table, nullptr);
    const int worn = skinner->GetSelectedBuildingData()->SkinParkId;
    ASSERT_EQ(table->Parks.size(), 1u);
    EXPECT_EQ(table->Parks[0].ParkId, worn);
    const BuildingSkin* other = nullptr;
    // A skin sharing the worn park id would leave the table's set the same, so one with a
    // different id is needed.
    for (const BuildingSkin& s : skinner->buildingSkins) {
        if (s.SkinParkId != worn) {
            other = &s;
            break;
        }
    }
    ASSERT_NE(other, nullptr);
    GameObject& floor = gw.world().CreateObject("Floor");
    ParkGenerator& gen = ParkProps::MakeFloorPark(floor);
    gw.Step();
    // Held as a reference that can turn false, to watch the old set go after the change of skin.
    const ObjectRef<GameObject> oldTemplate = table->Parks[0].BigSizePark[0];
    gen.SpawnPark(*oldTemplate, true);

    skinner->ChangeSkin(other->SkinId);
    gw.Step();
    ASSERT_EQ(table->Parks.size(), 1u);
    EXPECT_EQ(table->Parks[0].ParkId, other->SkinParkId);
    // rfind with position 0 matches only at the start, so this is a prefix test that ignores
    // whatever follows the size class.
    EXPECT_EQ(table->Parks[0].BigSizePark[0]->Name().rfind(
                  "Park " + std::to_string(other->SkinParkId) + " Big", 0),
              0u);
    EXPECT_FALSE(oldTemplate) << "the set no longer worn is not kept";
    const std::vector<GameObject*> grown = Props(gen);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_FALSE(grown[0]->GetComponentsInChildren<MeshRenderer>().empty());
    // Back to the first skin: its set is made again.
    skinner->ChangeSkin(0);
    EXPECT_EQ(table->GetParkDataById(skinner->buildingSkins[0].SkinParkId), &table->Parks[0]);
}

// The real scene: the floors find the skin and the table, a cut grows a park of the skin's
// props and colours, and the table survives a reload.
TEST(ParkScene, ACutGrowsAParkInTheSelectedSkinsColours) {
    test::GameWorld gw;
    BuildingSkinner* skinner = gw.world().Find("BuildingSkinner")->GetComponent<BuildingSkinner>();
    ASSERT_NE(skinner, nullptr);
    int chosen = -1;
    for (const BuildingSkin& s : skinner->buildingSkins) {
        // Park 0 is also the fallback without a skin, so only another id can show that the skin
        // was really used.
        if (s.SkinParkId != 0) {
            chosen = s.SkinId;
            break;
        }
    }
    ASSERT_GE(chosen, 0) << "the catalogue has no skin with another park";
    // Chosen before the game starts, so that the floors find this skin when they look for their
    // colours.
    skinner->selectedSkin = chosen;
    const BuildingSkin& skin = *skinner->GetSelectedBuildingData();

    gw.StartClassic();
    StackOriginal& e = gw.classic();
    GameObject& laid = *e.MovingFloor();
    // Half a floor off along the slide axis: the next floor's park strip is half the roof.
    glm::vec3 p = laid.transform().LocalPosition();
    (e.isMoveOnX ? p.x : p.z) = 1.75f;
    // An offset of 1.75 on a 3.5 floor leaves half: ratio 0.5 is below 0.75, so a park grows, and
    // the 1.75 strip is just over 1.7, so the prop is a Big one.
    laid.transform().SetLocalPosition(p);
    // Taken before PlaceIt and SpawnTile, after which topTile is the laid floor and this one is
    // secondTile.
    GameObject& under = *e.topTile;
    ASSERT_TRUE(e.PlaceIt());
    e.SpawnTile();
    ASSERT_EQ(e.topTile.Get(), &laid);
    ASSERT_EQ(e.secondTile.Get(), &under);
    ParkGenerator& gen = *under.GetComponent<ParkGenerator>();
    EXPECT_EQ(gen.skinController.Get(), skinner);
    EXPECT_EQ(gen.parkDatabase.Get(), ParkDatabase::Instance());
    ExpectColor(MainColor(*gen.Park), skin.SkinParkBorderColor);
    // Long enough for both the growth and the lawn's fade that follows it.
    gw.StepSeconds(1.4);
    const std::vector<GameObject*> props = Props(gen);
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0]->Name().rfind("Park " + std::to_string(skin.SkinParkId) + " Big", 0), 0u)
        << props[0]->Name();
    ExpectColor(MainColor(*gen.ParkLawn), skin.SkinParkColor);

    ParkDatabase* table = ParkDatabase::Instance();
    gw.world().LoadScene(0);
    gw.Step(2);
    EXPECT_EQ(ParkDatabase::Instance(), table);
    int tables = 0;
    for (GameObject* o : gw.world().Objects()) {
        // Counts only live tables, so a second one brought in by the reload would have to be gone
        // after the two steps.
        tables += o->GetComponent<ParkDatabase>() != nullptr && !o->IsDestroyed() ? 1 : 0;
    }
    EXPECT_EQ(tables, 1);
    GameObject* floor = gw.world().Find("Floor 3");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetComponent<ParkGenerator>()->parkDatabase.Get(), table);
}

}  // namespace
}  // namespace hr
