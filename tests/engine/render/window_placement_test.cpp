/*
 * Covers the arithmetic that places a window and the file that keeps the place, without opening a
 * window. FirstSize and FirstPlace choose a window for a usable area; Restore takes a saved
 * rectangle and the present displays and gives back a corrected rectangle or nothing. Rectangles
 * are written as position, then size. The file test reads a placement back, then overwrites the
 * same file with damaged texts.
 */
#include "engine/render/window_placement.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

constexpr glm::ivec2 MINIMUM{360, 640};

std::string Show(glm::ivec2 v) {
    return std::to_string(v.x) + "x" + std::to_string(v.y);
}

// Portrait, 90 % of the usable height, unless the width or the minimum says otherwise.
TEST(WindowFitTest, TheFirstWindowIsPortraitAndFitsTheUsableArea) {
    struct Case {
        glm::ivec2 usable;
        glm::ivec2 size;
    };
    // For 1366 x 740 the height is 0.9 * 740 = 666 and the width 666 * 9 / 16 = 374.6, rounded to
    // 375. At 600 x 1900 the width leads: 0.9 * 600 = 540, and 540 * 16 / 9 = 960. At 1024 x 600
    // the result of 304 x 540 is raised to the minimum, then cut to the 600 available.
    const Case cases[] = {
        {{1366, 740}, {375, 666}},    // a laptop under a panel: the whole window shows
        {{1920, 1050}, {532, 945}},   //
        {{1080, 1880}, {952, 1692}},  // a portrait display
        {{600, 1900}, {540, 960}},    // narrower than 9:16: the width decides
        {{1024, 600}, {360, 600}},    // shorter than the minimum: as tall as there is
        {{300, 500}, {300, 500}},     // smaller than the minimum everywhere
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFit::FirstSize(c.usable, MINIMUM), c.size) << Show(c.usable);
    }
    // The usable area's own offset has to be added: y = 28 + (740 - 666) / 2 = 65. Across, (1366 -
    // 375) / 2 = 495.5 drops to 495.
    const ScreenRect place = WindowFit::FirstPlace({{0, 28}, {1366, 740}}, MINIMUM);
    EXPECT_EQ(place.position, glm::ivec2(495, 65)) << "centred in the usable area";
}

TEST(WindowFitTest, ARememberedWindowComesBackOnADisplayOfNowOrNotAtAll) {
    // A laptop and, to its right, a larger display that is not always there.
    const DisplayArea laptop{{{0, 0}, {1366, 768}}, {{0, 28}, {1366, 740}}};
    const DisplayArea right{{{1366, 0}, {1920, 1080}}, {{1366, 0}, {1920, 1050}}};
    const DisplayArea both[] = {laptop, right};
    const DisplayArea alone[] = {laptop};
    struct Case {
        const char* what;
        ScreenRect saved;
        // A view, not a copy: the display arrays must outlive the cases.
        std::span<const DisplayArea> displays;
        std::optional<ScreenRect> restored;
    };
    // A window moved back in has x at most 1366 - 400 = 966 and y at least 28. The sliver shows
    // 1366 - 1330 = 36 pixels, too few to restore. With two displays the larger part wins: of x
    // 1300 to 1840, 66 pixels lie on the laptop and 474 on the right, so x becomes 1366.
    const Case cases[] = {
        {"where it was", {{100, 60}, {400, 700}}, both, ScreenRect{{100, 60}, {400, 700}}},
        {"on the second display",
         {{2000, 40}, {540, 960}},
         both,
         ScreenRect{{2000, 40}, {540, 960}}},
        {"its display gone", {{2000, 40}, {540, 960}}, alone, std::nullopt},
        {"far off any display", {{-5000, -5000}, {400, 700}}, both, std::nullopt},
        {"a sliver left showing", {{1330, 100}, {400, 600}}, alone, std::nullopt},
        {"half off: moved back in",
         {{1100, -200}, {400, 700}},
         alone,
         ScreenRect{{966, 28}, {400, 700}}},
        {"larger than the display",
         {{0, 0}, {1200, 1400}},
         alone,
         ScreenRect{{0, 28}, {1200, 740}}},
        {"smaller than the minimum",
         {{10, 40}, {200, 300}},
         alone,
         ScreenRect{{10, 40}, {360, 640}}},
        {"mostly on the second",
         {{1300, 50}, {540, 900}},
         both,
         ScreenRect{{1366, 50}, {540, 900}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ScreenRect> r = WindowFit::Restore(c.saved, c.displays, MINIMUM);
        // Ends the test when just one side has a value, so c.restored is not read while empty.
        ASSERT_EQ(r.has_value(), c.restored.has_value());
        if (r) {
            EXPECT_EQ(r->position, c.restored->position) << Show(r->position);
            EXPECT_EQ(r->size, c.restored->size) << Show(r->size);
        }
    }
}

TEST(WindowPlacementFileTest, IsReadBackAsWrittenAndDamageIsIgnored) {
    test::CaptureLog();
    const test::TempDir dir("highrise-window");
    // The test does not create the inner folder, so the write has to.
    const auto file = dir / "deeper" / "window.json";
    EXPECT_FALSE(ReadWindowPlacement(file)) << "none yet";
    EXPECT_TRUE(Log::Captured().empty()) << "no file is nothing to warn about";

    // A negative x is valid, and the two flags differ so that swapping them would show.
    const WindowPlacement kept{{{-40, 120}, {480, 854}}, true, false};
    ASSERT_TRUE(WriteWindowPlacement(file, kept));
    const std::optional<WindowPlacement> back = ReadWindowPlacement(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rect.position, kept.rect.position);
    EXPECT_EQ(back->rect.size, kept.rect.size);
    EXPECT_TRUE(back->fullscreen);
    EXPECT_FALSE(back->maximized);

    const std::string damaged[] = {
        "",
        "{\"x\": 1, \"y\": 2, \"width\": 300",
        "[1, 2, 3, 4]",
        R"({"x": 1, "y": 2, "width": 0, "height": 700})",
        R"({"x": 1, "y": 2, "width": 400, "height": 99999999999})",
        R"({"x": "left", "y": 2, "width": 400, "height": 700})",
        R"({"y": 2, "width": 400, "height": 700})",
        std::string(10000, '{'),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 60));
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the read.
        std::ofstream(file, std::ios::trunc) << text;
        // Cleared in each round, so a warning about the previous text cannot satisfy the check.
        Log::ClearCaptured();
        EXPECT_FALSE(ReadWindowPlacement(file));
        EXPECT_TRUE(Log::Contains("ignoring the remembered window place"));
    }
}

}  // namespace
}  // namespace hr
