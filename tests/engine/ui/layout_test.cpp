/*
 * Checks where UI rectangles land on the canvas as the window changes shape, and that drawing and
 * hit testing agree with that layout. The tests build objects through UiWorld, whose canvas starts
 * at 720 x 1280 units, change the screen size or a transform, and then step the world so that the
 * layout is up to date before it is read. Expected places are worked out from the canvas size
 * where the window varies and given as plain numbers where it keeps its default.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/screen_column.h"
#include "tests/engine/ui/ui_fixture.h"

namespace hr::test {
namespace {

// Takes the lower-left corner and the size, not two corners, so a shifted rectangle and a wrongly
// sized one fail on different lines. The slack of 0.01 units absorbs float rounding, and `what`
// tells apart calls that would otherwise report the same line.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 size, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(r.size.x, size.x, 0.01f) << what;
    EXPECT_NEAR(r.size.y, size.y, 0.01f) << what;
}

TEST(CanvasScale, ShowsTheWholeReferenceAreaOnAnyWindow) {
    struct Case {
        int w, h;
        glm::vec2 size;
    };
    // The expected scale is the smaller of width / 720 and height / 1280, so neither reference
    // side is cut off. For 1920 x 1080 that is min(2.67, 0.84375), giving 1920 / 0.84375 = 2275.56
    // units across and 1280 up; for 540 x 1400 it is 0.75, giving 720 by 1866.67.
    const Case cases[] = {
        {720, 1280, {720.0f, 1280.0f}},
        {1080, 1920, {720.0f, 1280.0f}},
        {1920, 1080, {1280.0f * 1920.0f / 1080.0f, 1280.0f}},  // wide: extra width
        {540, 1400, {720.0f, 1400.0f * 720.0f / 540.0f}},      // tall: extra height
    };
    for (const Case& c : cases) {
        const glm::vec2 size = Canvas::SizeFor(c.w, c.h);
        EXPECT_NEAR(size.x, c.size.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(size.y, c.size.y, 0.01f) << c.w << "x" << c.h;
        // Size and scale must stay inverse to each other: units across times pixels per unit gives
        // back the window's width.
        EXPECT_NEAR(size.x * Canvas::ScaleFor(c.w, c.h), static_cast<float>(c.w), 0.01f);
    }
}

TEST(RectLayout, AnchoredRectsKeepTheirPlaceOnWideAndTallWindows) {
    UiWorld w;
    RectTransform& corner =
        *w.Make("Corner", {20.0f, -20.0f}, {100.0f, 50.0f}).GetComponent<RectTransform>();
    // Anchors and pivot all sit at the top left, so the offset (20, -20) puts the rectangle's top
    // edge at H - 20 and its height of 50 puts the lower edge at H - 70.
    corner.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    corner.SetPivot({0.0f, 1.0f});
    RectTransform& bar =
        *w.Make("Bar", {0.0f, 10.0f}, {-40.0f, 80.0f}).GetComponent<RectTransform>();
    // With the anchors at both ends of the parent's width, the size's x is added to that width:
    // -40 gives W - 40, which leaves 20 units free on each side.
    bar.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    bar.SetPivot({0.5f, 0.0f});
    RectTransform& panel =
        *w.Make("Panel", {0.0f, 0.0f}, {400.0f, 300.0f}).GetComponent<RectTransform>();
    RectTransform& fill = *w.Make("Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, &panel.transform())
                               .GetComponent<RectTransform>();
    // Made with size zero, so the 400 x 300 expected below can come only from the panel.
    fill.Stretch();

    for (glm::ivec2 screen :
         {glm::ivec2(540, 960), glm::ivec2(1920, 1080), glm::ivec2(540, 1400)}) {
        w.world().SetScreenSize(screen.x, screen.y);
        w.Step();
        const float W = Canvas::Width();
        const float H = Canvas::Height();
        EXPECT_EQ(Canvas::Size(), Canvas::SizeFor(screen.x, screen.y));
        ExpectRect(corner.WorldRect(), {20.0f, H - 70.0f}, {100.0f, 50.0f}, "corner");
        ExpectRect(bar.WorldRect(), {20.0f, 10.0f}, {W - 40.0f, 80.0f}, "bar");
        ExpectRect(panel.WorldRect(), {W / 2 - 200.0f, H / 2 - 150.0f}, {400.0f, 300.0f}, "panel");
        ExpectRect(fill.WorldRect(), panel.WorldRect().min, {400.0f, 300.0f}, "fill");
        // The Transform sits on the pivot, in canvas units.
        EXPECT_NEAR(corner.transform().Position().x, 20.0f, 0.01f);
        EXPECT_NEAR(corner.transform().Position().y, H - 20.0f, 0.01f);
    }
}

TEST(ScreenColumnLayout, ScreensStandInAPortraitColumnAndBackdropsCoverTheWindow) {
    UiWorld w;
    GameObject& column = w.Make("Column", {0.0f, 0.0f}, {0.0f, 0.0f});
    ScreenColumn& fit = column.AddComponent<ScreenColumn>();
    // The column is as wide as the canvas up to 0.75 of its height. At 2560 x 1080 the canvas is
    // about 3034 x 1280, so the width stops at 960; at 540 x 1400 the limit is 1400 and the whole
    // 720 is used.
    fit.SetMaxAspect(0.75f);
    RectTransform& corner = *w.Make("Corner", {-24.0f, -24.0f}, {96.0f, 96.0f}, &column.transform())
                                 .GetComponent<RectTransform>();
    corner.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    corner.SetPivot({1.0f, 1.0f});
    GameObject& panel = w.Make("Panel", {0.0f, 0.0f}, {0.0f, 0.0f}, &column.transform());
    panel.GetComponent<RectTransform>()->Stretch();
    GameObject& backdrop = w.Make("Backdrop", {0.0f, 0.0f}, {0.0f, 0.0f}, &panel.transform());
    backdrop.GetComponent<RectTransform>()->Stretch();
    // Stretching alone would end at the panel, which is only as wide as the column; the cover is
    // what must carry the backdrop out to the window's edges.
    backdrop.AddComponent<ScreenCover>();
    Image& tint = backdrop.AddComponent<Image>();
    tint.SetRaycastTarget(true);

    struct Case {
        int w, h;
        float columnWidth;  // canvas units
    };
    // Wide and back to narrow: a resize lays the column and the cover out afresh.
    const Case cases[] = {
        {540, 960, 720.0f},   {2560, 1080, 960.0f}, {1366, 768, 960.0f},
        {1080, 1920, 720.0f}, {1200, 1280, 960.0f},  // wider than 3:4: the column stops at 3:4
        {850, 1280, 850.0f},                         // between 9:16 and 3:4: the whole width
        {540, 1400, 720.0f},
    };
    for (const Case& c : cases) {
        w.world().SetScreenSize(c.w, c.h);
        w.Step();
        const glm::vec2 canvas = Canvas::Size();
        const std::string shape = std::to_string(c.w) + "x" + std::to_string(c.h);
        ExpectRect(column.GetComponent<RectTransform>()->LaidOutWorldRect(),
                   {(canvas.x - c.columnWidth) / 2, 0.0f}, {c.columnWidth, canvas.y},
                   shape.c_str());
        // The corner item keeps to the column's corner, inside the window.
        ExpectRect(corner.LaidOutWorldRect(),
                   {(canvas.x + c.columnWidth) / 2 - 120.0f, canvas.y - 120.0f}, {96.0f, 96.0f},
                   shape.c_str());
        ExpectRect(backdrop.GetComponent<RectTransform>()->LaidOutWorldRect(), {0.0f, 0.0f}, canvas,
                   shape.c_str());
        // A press at the window's far edge lands on the backdrop, past the column.
        EXPECT_EQ(w.ui().HitTest({1.0f, 1.0f}), &tint) << shape;
        EXPECT_EQ(w.ui().HitTest(canvas - 1.0f), &tint) << shape;
    }
}

TEST(RectLayout, MovesFromCodeAndTweensSurviveAResize) {
    UiWorld w;
    GameObject& panel = w.Make("Panel", {0.0f, 0.0f}, {400.0f, 300.0f});
    RectTransform& rt = *panel.GetComponent<RectTransform>();
    GameObject& child = w.Make("Child", {50.0f, 0.0f}, {10.0f, 10.0f}, &panel.transform());
    w.Step();

    // Off screen to the right by one and a half canvas heights, as the game hides panels.
    const float H = Canvas::Height();
    // MoveX takes a world x, not an offset: from the centre at 360 the target is 360 + 1920 =
    // 2280, which must come back as an anchored offset of 1920.
    Tweens::MoveX(panel.transform(), 360.0f + 1.5f * H, 0.25f);
    // Longer than the 0.25 s tween, so the checks read its final value.
    w.StepSeconds(0.4);
    EXPECT_NEAR(panel.transform().Position().x, 360.0f + 1.5f * H, 0.01f);
    EXPECT_NEAR(rt.AnchoredPosition().x, 1.5f * H, 0.01f);
    // The child rode along without its own layout changing.
    EXPECT_NEAR(child.transform().Position().x, 410.0f + 1.5f * H, 0.01f);
    EXPECT_NEAR(child.GetComponent<RectTransform>()->AnchoredPosition().x, 50.0f, 1e-4f);

    // The canvas becomes about 2275.56 x 1280. Its height is unchanged, so H still holds, and the
    // panel must keep its offset from the new centre, 1137.78 + 1920, rather than its old world
    // place.
    w.world().SetScreenSize(1920, 1080);
    w.Step();
    const float W2 = Canvas::Width();
    EXPECT_NEAR(panel.transform().Position().x, W2 / 2 + 1.5f * H, 0.01f);
    EXPECT_NEAR(panel.transform().Position().y, Canvas::Height() / 2, 0.01f);

    // Setting the position directly counts the same, and moving back in is exact.
    panel.transform().SetPosition({W2 / 2 - 10.0f, Canvas::Height() / 2, 0.0f});
    w.Step();
    EXPECT_NEAR(rt.AnchoredPosition().x, -10.0f, 0.01f);
    // No step follows, so the new offset must reach the transform at once.
    rt.SetAnchoredPosition({0.0f, 0.0f});
    EXPECT_NEAR(panel.transform().Position().x, W2 / 2, 0.01f);
}

TEST(RectLayout, CopiesKeepTheirLayoutAndReparentingKeepsTheWorldPlace) {
    UiWorld w;
    GameObject& left = w.Make("Left", {-200.0f, 0.0f}, {200.0f, 200.0f});
    GameObject& item = w.Make("Item", {30.0f, 40.0f}, {20.0f, 20.0f}, &left.transform());
    // Left spans 360 - 200 - 100 = 60 to 260 in x and starts at 640 - 100 = 540 in y; the item's
    // offset counts from that corner.
    item.GetComponent<RectTransform>()->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    w.Step();
    const glm::vec3 placed = item.transform().Position();
    EXPECT_NEAR(placed.x, 60.0f + 30.0f, 0.01f);  // left edge 60, bottom 540
    EXPECT_NEAR(placed.y, 540.0f + 40.0f, 0.01f);

    GameObject& copy = Instantiate(item, &left.transform());
    w.Step();
    EXPECT_EQ(copy.GetComponent<RectTransform>()->AnchoredPosition(), glm::vec2(30.0f, 40.0f));
    EXPECT_NEAR(copy.transform().Position().x, placed.x, 0.01f);

    // The position given here is a world place even though a parent is passed, so the copy must
    // land at (500, 700) and not at that offset from Left.
    GameObject& dropped = Instantiate(item, glm::vec3(500.0f, 700.0f, 0.0f), glm::quat(1, 0, 0, 0),
                                      &left.transform());
    w.Step();
    EXPECT_NEAR(dropped.transform().Position().x, 500.0f, 0.01f);
    EXPECT_NEAR(dropped.transform().Position().y, 700.0f, 0.01f);

    GameObject& right = w.Make("Right", {200.0f, 0.0f}, {200.0f, 200.0f});
    // Keeping the world place means the offset has to change: Right's left edge is at 360 + 200 -
    // 100 = 460, so an item at x 90 ends up with 90 - 460 = -370.
    item.transform().SetParent(&right.transform(), true);
    w.Step();
    EXPECT_NEAR(item.transform().Position().x, placed.x, 0.01f);
    EXPECT_NEAR(item.GetComponent<RectTransform>()->AnchoredPosition().x, placed.x - 460.0f, 0.01f);
}

TEST(RectLayout, ScaleDrawsAndHitsAboutThePivot) {
    UiWorld w;
    GameObject& go = w.Make("Badge", {0.0f, 0.0f}, {100.0f, 100.0f});
    go.GetComponent<RectTransform>()->SetPivot({0.0f, 0.0f});  // bottom-left at (360, 640)
    Image& image = go.AddComponent<Image>();
    image.SetRaycastTarget(true);
    Tweens::Scale(go.transform(), 2.0f, 0.1f);
    w.StepSeconds(0.2);

    const UiDrawList& list = w.Draw();
    // Stops the test here on a wrong count, since the vertices are indexed next. One image gives
    // one quad, with corner 0 at the lower left and corner 2 at the upper right.
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].position, glm::vec2(360.0f, 640.0f));
    EXPECT_EQ(list.vertices[2].position, glm::vec2(560.0f, 840.0f));
    // Inside only at double size: unscaled, the badge would end at (460, 740).
    EXPECT_EQ(w.ui().HitTest({550.0f, 830.0f}), &image);
    // Just left of the pivot. Scaling about the centre would have spread the badge from x 310 to
    // 510 and caught this point.
    EXPECT_EQ(w.ui().HitTest({355.0f, 700.0f}), nullptr);
    ExpectRect(go.GetComponent<RectTransform>()->WorldRect(), {360.0f, 640.0f}, {200.0f, 200.0f},
               "scaled");
}

}  // namespace
}  // namespace hr::test
