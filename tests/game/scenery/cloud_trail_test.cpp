/*
 * Runs clouds in a bare headless world and holds their position, picture and log lines against
 * expected values. The fixture makes each cloud inactive; a test then enables it, steps frames and
 * compares the distance moved with DriftX, a separate calculation of where the looping tween
 * should stand. Intro, pause, resume and style changes arrive as events raised by the test itself,
 * with no camera or controller in the scene. The last test needs no world and inspects the
 * generated cloud pictures pixel by pixel.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/ease.h"
#include "game/content/cloud_art.h"
#include "game/core/game_controller.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/cloud_database.h"
#include "game/scenery/cloud_trail.h"
#include "game/skins/building_skinner.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using Scene = CloudTrail::CloudScene;

constexpr float DT = test::STEP;

// Where a drift of `distance` along X stands `frames` frames after its tween was made, with
// the drift's default ease and endless restarts.
float DriftX(float distance, int frames, float duration, float delay) {
    // Frame count to seconds in double, so that hundreds of frames add no visible rounding error.
    // The delay is taken off once, ahead of the loop, so it does not come back with each restart.
    const double t = frames * static_cast<double>(DT) - delay;
    if (t < 0.0) {
        return 0.0f;
    }
    // Dropping the whole drifts leaves the share of the current one: frame 330 of a 5 s drift is
    // 5.5 s, 1.1 drifts, so 0.1. The ease is applied to that share, which makes each loop start
    // from zero again.
    double frac = t / duration - std::floor(t / duration);
    return distance * EaseValue(DEFAULT_EASE, static_cast<float>(frac));
}

// A bare world with the cloud table and clouds made one by one.
class CloudTest : public ::testing::Test {
protected:
    CloudTest() {
        // A fixed seed repeats the same random draws in each run, so a test that waits for every
        // size to turn up cannot pass one time and fail the next.
        Random::Seed(11);
        GameObject& db = world().CreateObject("CloudDatabase");
        db.AddComponent<CloudDatabase>().Clouds = CloudArt::Styles();
    }

    World& world() { return w_.world(); }
    void Step(int frames = 1) { w_.Step(frames); }

    // Made inactive, so the settings are in place before it is first enabled.
    CloudTrail& MakeCloud(Scene scene, float delay = 0.0f, glm::vec3 end = {10.0f, 0.0f, 0.0f},
                          float scale = 1.0f) {
        GameObject& obj = world().CreateObject("Cloud");
        obj.SetActive(false);
        // The x of 1 is what Moved() takes off again; change both together.
        obj.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
        obj.transform().SetLocalScale(glm::vec3(scale));
        obj.AddComponent<SpriteRenderer>();
        CloudTrail& c = obj.AddComponent<CloudTrail>();
        c.MoveDelay = delay;
        c.EndPosition = end;
        c.CloudScenePosition = scene;
        return c;
    }
    // Good only for a cloud without a parent that drifts along world X.
    static float Moved(const CloudTrail& c) { return c.transform().Position().x - 1.0f; }

    // gtest builds a new fixture for each test, so no clouds or tables carry over from one world
    // to the next.
    test::TestWorld w_;
};

TEST_F(CloudTest, StartsWithTheGameRulesDefaults) {
    CloudTrail& c = MakeCloud(Scene::InHome);
    // Built without an object, so its fields still hold their defaults; MakeCloud overwrites the
    // delay, the end point and the scene on `c`.
    const CloudTrail fresh;
    EXPECT_EQ(fresh.MoveDuration, 5.0f);
    EXPECT_EQ(fresh.MoveDelay, 0.0f);
    EXPECT_EQ(fresh.CloudScenePosition, Scene::InHome);
    c.gameObject().SetActive(true);
    EXPECT_EQ(c.DefaultPosition, glm::vec3(1.0f, 2.0f, 3.0f)) << "the place it was enabled at";
}

TEST_F(CloudTest, AHomeCloudDriftsFromTheFrameAfterItIsEnabledAndLoopsWithoutRest) {
    // Enabled between frames: the tween is made in the frame just run and moves in the next.
    CloudTrail& c = MakeCloud(Scene::InHome);
    c.gameObject().SetActive(true);
    EXPECT_EQ(Moved(c), 0.0f);
    Step();
    EXPECT_GT(Moved(c), 0.0f) << "moving in the first frame after it was enabled";
    EXPECT_NEAR(Moved(c), DriftX(10.0f, 1, 5.0f, 0.0f), 1e-4f);

    int frames = 1;
    // These are absolute frame numbers, and `frames` holds how many have run, so each Step covers
    // just the difference. 299 is one frame short of the 300 that make a 5 s drift; at 300 itself
    // the place jumps from end to start, and a tiny rounding error would decide which one is read.
    for (int at : {30, 299, 330, 630}) {
        Step(at - frames);
        frames = at;
        EXPECT_NEAR(Moved(c), DriftX(10.0f, at, 5.0f, 0.0f), 1e-3f) << "frame " << at;
    }
    // Frames 330 and 630 are 0.5 s into the second and third drifts: back at the start at once.
    EXPECT_LT(Moved(c), 2.0f);
}

TEST_F(CloudTest, ACloudEnabledDuringAFrameRestsThatFrameAndMovesFromTheNext) {
    CloudTrail& c = MakeCloud(Scene::InHome);
    // The callback runs inside the stepped frame, unlike the test above, which enables the cloud
    // between frames. The drift therefore exists after the first Step but has not moved until the
    // second.
    world().PostNextFrame([&c] { c.gameObject().SetActive(true); });
    Step();
    EXPECT_TRUE(c.Drift().IsActive());
    EXPECT_EQ(Moved(c), 0.0f);
    Step();
    EXPECT_GT(Moved(c), 0.0f);
}

TEST_F(CloudTest, ADelayIsRestedOnceBeforeTheFirstDriftOnly) {
    CloudTrail& c = MakeCloud(Scene::InHome, 2.0f);
    c.gameObject().SetActive(true);
    struct Probe {
        int frame;
        bool resting;
    };
    // 2 s of rest, then drifts of 5 s back to back: 2.5 s, 7.5 s and 12.5 s read the same.
    const Probe probes[] = {{60, true}, {119, true}, {150, false}, {450, false}, {750, false}};
    int frames = 0;
    for (const Probe& p : probes) {
        Step(p.frame - frames);
        frames = p.frame;
        if (p.resting) {
            EXPECT_EQ(Moved(c), 0.0f) << "frame " << p.frame;
        } else {
            EXPECT_GT(Moved(c), 0.0f) << "frame " << p.frame;
            EXPECT_NEAR(Moved(c), DriftX(10.0f, p.frame, 5.0f, 2.0f), 1e-3f) << "frame " << p.frame;
        }
    }
}

TEST_F(CloudTest, TheEndPointIsTakenInTheCloudsOwnScaledAndTurnedSpace) {
    // Under a parent turned a quarter about Y: the cloud's own X runs along world -Z.
    GameObject& parent = world().CreateObject("Sky");
    parent.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    CloudTrail& c = MakeCloud(Scene::InHome, 0.0f, {3.0f, 0.0f, 0.0f}, 2.0f);
    c.transform().SetParent(&parent.transform(), false);
    // Read after the parent is set, as that is the place the drift starts from. Distances below
    // are lengths from here, since Moved() sees only x and this drift runs along z.
    const glm::vec3 rest = c.transform().Position();
    c.gameObject().SetActive(true);
    const glm::vec3 travel = c.EndWorldPosition - rest;
    // The cloud's own scale counts: 3 units at scale 2 make 6 in the world. The end point is
    // already worked out when the cloud is enabled, before any frame runs.
    EXPECT_NEAR(glm::length(travel), 6.0f, 1e-4f);
    EXPECT_NEAR(travel.z, -6.0f, 1e-4f);

    Step(299);  // one frame short of a whole drift
    EXPECT_NEAR(glm::length(c.transform().Position() - rest), DriftX(6.0f, 299, 5.0f, 0.0f), 1e-3f);
    EXPECT_GT(glm::length(c.transform().Position() - rest), 5.99f);
}

TEST_F(CloudTest, APlayCloudWaitsForTheIntroAndAHomeCloudIgnoresIt) {
    CloudTrail& play = MakeCloud(Scene::InGame);
    CloudTrail& home = MakeCloud(Scene::InHome);
    play.gameObject().SetActive(true);
    home.gameObject().SetActive(true);
    Step(90);
    EXPECT_EQ(Moved(play), 0.0f) << "no intro yet";
    EXPECT_FALSE(play.Drift().IsActive());
    const float homeBefore = Moved(home);

    // Raised between frames, so the play cloud is one frame into its drift after the next Step
    // while the home cloud is at frame 91. A home cloud that also listened would be back at frame
    // 1.
    CamFollow::OnIntroFinish.Raise();
    Step();
    EXPECT_NEAR(Moved(play), DriftX(10.0f, 1, 5.0f, 0.0f), 1e-4f);
    EXPECT_NEAR(Moved(home), DriftX(10.0f, 91, 5.0f, 0.0f), 1e-3f)
        << "its loop goes on, not started over";
    EXPECT_GT(Moved(home), homeBefore);
}

TEST_F(CloudTest, PauseStopsTheDriftWhereItIsAndResumeGoesOnFromThere) {
    CloudTrail& c = MakeCloud(Scene::InHome);
    c.gameObject().SetActive(true);
    Step(30);
    GameController::OnGamePaused.Raise();
    // Compared exactly, without a tolerance: a held tween must not write even a slightly different
    // place during the 120 frames.
    const glm::vec3 held = c.transform().Position();
    Step(120);
    EXPECT_EQ(c.transform().Position(), held);

    GameController::OnGameResumed.Raise();
    Step();
    // The 120 paused frames do not count: the drift stands at frame 31, not 151.
    EXPECT_NEAR(Moved(c), DriftX(10.0f, 31, 5.0f, 0.0f), 1e-4f) << "on from frame 30's place";
    Step(9);
    EXPECT_NEAR(Moved(c), DriftX(10.0f, 40, 5.0f, 0.0f), 1e-3f);
}

TEST_F(CloudTest, PauseAndResumeWithNoDriftChangeNothing) {
    CloudTrail& c = MakeCloud(Scene::InGame);
    // No intro has been raised, so this play cloud is enabled but has no tween for the pause to
    // act on.
    c.gameObject().SetActive(true);
    GameController::OnGamePaused.Raise();
    Step(10);
    EXPECT_EQ(Moved(c), 0.0f);
    // A pause heard before the drift began does not hold the drift that comes later.
    CamFollow::OnIntroFinish.Raise();
    Step();
    EXPECT_GT(Moved(c), 0.0f);
    GameController::OnGameResumed.Raise();
    Step();
    // Two frames have run since the intro, and the resume in between adds nothing to them.
    EXPECT_NEAR(Moved(c), DriftX(10.0f, 2, 5.0f, 0.0f), 1e-4f) << "a resume does not skip ahead";
}

TEST_F(CloudTest, EachStyleAnnouncementDrawsTheSizeAgainWithTheStylesPictureAndMirroring) {
    CloudTrail& c = MakeCloud(Scene::InHome);
    c.gameObject().SetActive(true);
    SpriteRenderer& sprite = *c.gameObject().GetComponent<SpriteRenderer>();
    const CloudDatabase& table = *CloudDatabase::Instance();
    std::set<CloudTrail::Size> seen;
    for (int i = 0; i < 60; ++i) {
        const int id = i % 3;
        BuildingSkinner::ChangeCloud.Raise(id);
        const CloudData& style = *table.GetCloudData(id);
        // The size is read after the announcement, because the cloud draws a new one while
        // handling it. The picture is checked with no Step in between, so the change has to be
        // made at once, inside Raise.
        const SpritePtr expected = c.CloudSize == CloudTrail::Size::Small ? style.SmallCloudSprite
                                   : c.CloudSize == CloudTrail::Size::Medium ? style.MedCloudSprite
                                                                             : style.BigCloudSprite;
        ASSERT_EQ(sprite.GetSprite(), expected) << "announcement " << i;
        EXPECT_EQ(sprite.FlipX(), style.FlipCloud);
        // Of the 60 announcements, 20 carry style 2. Gathering sizes from those alone shows that
        // the size is drawn afresh and does not follow from the style's id.
        if (id == 2) {
            seen.insert(c.CloudSize);  // the same style over and over
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "one style announced 20 times shows every size";
}

TEST_F(CloudTest, AnUnknownStyleKeepsTheLookAndIsLogged) {
    CloudTrail& c = MakeCloud(Scene::InHome);
    c.gameObject().SetActive(true);
    // Style 1 is a mirrored one, which the FlipX check at the end of this test depends on.
    BuildingSkinner::ChangeCloud.Raise(1);
    SpriteRenderer& sprite = *c.gameObject().GetComponent<SpriteRenderer>();
    const SpritePtr before = sprite.GetSprite();
    const CloudTrail::Size size = c.CloudSize;
    test::CaptureLog();
    // Ids run from 0 to STYLE_COUNT - 1, so this is the first one without a style.
    BuildingSkinner::ChangeCloud.Raise(CloudArt::STYLE_COUNT);
    EXPECT_EQ(sprite.GetSprite(), before);
    // The size has to stay too, so the style must be looked up before a newly drawn size is
    // stored.
    EXPECT_EQ(c.CloudSize, size);
    EXPECT_TRUE(sprite.FlipX());
    EXPECT_TRUE(Log::Contains("no cloud style " + std::to_string(CloudArt::STYLE_COUNT)));
}

TEST_F(CloudTest, ADestroyedCloudNoLongerListens) {
    CloudTrail& c = MakeCloud(Scene::InGame);
    c.gameObject().SetActive(true);
    Destroy(c.gameObject());
    // Gives the destruction a frame to finish before the events are raised. From here on `c` must
    // not be used, so the test can only look at the log and at the raises getting through.
    Step();
    test::CaptureLog();
    BuildingSkinner::ChangeCloud.Raise(7);
    CamFollow::OnIntroFinish.Raise();
    GameController::OnGamePaused.Raise();
    GameController::OnGameResumed.Raise();
    Step();
    EXPECT_FALSE(Log::Contains("no cloud style"));
}

TEST_F(CloudTest, TheTableFindsTheFirstStyleWithAnIdAndKeepsOneInstance) {
    CloudDatabase& first = *CloudDatabase::Instance();
    ASSERT_EQ(first.Clouds.size(), static_cast<std::size_t>(CloudArt::STYLE_COUNT));
    for (int id = 0; id < CloudArt::STYLE_COUNT; ++id) {
        ASSERT_NE(first.GetCloudData(id), nullptr);
        EXPECT_EQ(first.GetCloudData(id)->CloudId, id);
    }
    EXPECT_EQ(first.GetCloudData(CloudArt::STYLE_COUNT), nullptr);
    // A copy, not a reference: push_back may move the vector's elements, and `twin` is still read
    // after it.
    CloudData twin = first.Clouds[1];
    first.Clouds.push_back(twin);
    first.Clouds.back().FlipCloud = !twin.FlipCloud;
    // Compares addresses, as both entries answer to id 1 and differ only in their mirroring.
    EXPECT_EQ(first.GetCloudData(1), &first.Clouds[1]) << "the first of two with one id";

    GameObject& second = world().CreateObject("CloudDatabase");
    second.AddComponent<CloudDatabase>();
    // The second table is gone only after this frame, so the checks on the instance and the count
    // come after it.
    Step();
    EXPECT_EQ(CloudDatabase::Instance(), &first);
    EXPECT_EQ(GameObject::Find("CloudDatabase"), &first.gameObject());
    int tables = 0;
    for (GameObject* obj : world().Objects()) {
        // Entries in the object list can be null and are passed over.
        tables += obj != nullptr && obj->GetComponent<CloudDatabase>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(tables, 1) << "the later one removed itself";
}

TEST(CloudArtTest, EveryStyleHasThreeGrowingSoftSpritesAndSomeAreMirrored) {
    const std::vector<CloudData> styles = CloudArt::Styles();
    ASSERT_EQ(styles.size(), static_cast<std::size_t>(CloudArt::STYLE_COUNT));
    int mirrored = 0;
    for (const CloudData& s : styles) {
        mirrored += s.FlipCloud ? 1 : 0;
        const SpritePtr sizes[] = {s.SmallCloudSprite, s.MedCloudSprite, s.BigCloudSprite};
        // Starts again at zero for each style, so widths have to grow from small to big within a
        // style but are not compared between styles.
        float lastWidth = 0.0f;
        for (const SpritePtr& sp : sizes) {
            ASSERT_NE(sp, nullptr);
            EXPECT_GT(sp->Size().x, lastWidth) << "style " << s.CloudId;
            lastWidth = sp->Size().x;
            const Texture2D& tex = *sp->texture;
            // A clear border all round (no puff cut off by the picture's edge), a solid middle
            // and a feathered rim somewhere between.
            int edgeAlpha = 0;
            for (int x = 0; x < tex.Width(); ++x) {
                // The largest alpha along the border is kept, so one pixel that is not fully clear
                // is enough to fail. The braces widen the bytes to int, the type std::max needs
                // all its values to share.
                edgeAlpha = std::max({edgeAlpha, int{tex.GetPixel(x, 0).a},
                                      int{tex.GetPixel(x, tex.Height() - 1).a}});
            }
            for (int y = 0; y < tex.Height(); ++y) {
                edgeAlpha = std::max({edgeAlpha, int{tex.GetPixel(0, y).a},
                                      int{tex.GetPixel(tex.Width() - 1, y).a}});
            }
            EXPECT_EQ(edgeAlpha, 0) << "style " << s.CloudId << ", " << tex.Width() << " wide";
            EXPECT_GT(tex.GetPixel(tex.Width() / 2, tex.Height() / 2).a, 200);
            bool soft = false;
            for (int x = 0; x < tex.Width() && !soft; ++x) {
                const int a = tex.GetPixel(x, tex.Height() / 2).a;
                // Looks along the middle row for one half-clear pixel, alpha 11 to 149. A
                // hard-edged puff would jump from 0 to over 200 and have none.
                soft = a > 10 && a < 150;
            }
            EXPECT_TRUE(soft) << "style " << s.CloudId;
        }
    }
    EXPECT_GE(mirrored, 1);
    EXPECT_LT(mirrored, CloudArt::STYLE_COUNT);
    // The styles differ in colour: a storm cloud is darker than a daytime one.
    const auto mid = [](const SpritePtr& sp) {
        return sp->texture->GetPixelF(sp->texture->Width() / 2, sp->texture->Height() / 2);
    };
    EXPECT_LT(mid(styles[2].BigCloudSprite).r, mid(styles[0].BigCloudSprite).r - 0.2f);
    // Every style is its own: another colour, or another outline (mirrored or pressed flat).
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // Stopping below `i` compares each pair once and no style with itself.
        for (std::size_t j = 0; j < i; ++j) {
            const glm::vec4 d =
                glm::abs(mid(styles[i].BigCloudSprite) - mid(styles[j].BigCloudSprite));
            // The differences of the three channels are summed, so several small ones can do:
            // 0.05, 0.04 and 0.04 make 0.13 and count as another colour. Alpha is left out.
            const bool colour = d.r + d.g + d.b > 0.12f;
            const bool outline = styles[i].FlipCloud != styles[j].FlipCloud ||
                                 styles[i].BigCloudSprite->texture->Height() !=
                                     styles[j].BigCloudSprite->texture->Height();
            EXPECT_TRUE(colour || outline) << "styles " << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace hr
