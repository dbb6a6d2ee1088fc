/*
 * Shares images and files from a temporary home folder and checks the returned paths and what
 * lands on disk. An image goes in as raw RGBA rows, is written as a PNG under the pictures folder,
 * and is read back with stb_image to compare size and pixels. The pictures folder comes from a
 * desktop settings file that the fixture can rewrite, and a fixed clock makes the file names
 * predictable.
 */
#include "engine/platform/share_sheet.h"

#include <gtest/gtest.h>

#include <fstream>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/user_dirs.h"
#include "tests/support/harness.h"
#include "tests/support/scoped_env.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A temporary home with its own desktop folder settings.
class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CaptureLog();
        env_.Set("HOME", home_.string());
        env_.Set("XDG_CONFIG_HOME", (home_ / ".config").string());
        // With time standing still, the expected file name can be computed after the share, and
        // two shares in one test are certain to fall in the same second.
        Application::SetClock([] { return Application::TimePoint(1'800'000'000s); });
    }
    void TearDown() override { Application::SetClock({}); }
    void SetPicturesFolder(const std::string& value) {
        fs::create_directories(home_ / ".config");
        // The $HOME in the value is written out literally, so expanding it is left to the code
        // that reads this file.
        std::ofstream(home_ / ".config" / "user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << value << "\"\n";
    }

    test::TempDir temp_{"highrise-share"};
    fs::path home_ = temp_.path();
    test::ScopedEnv env_;
};

TEST_F(ShareSheetTest, PicturesFolderComesFromTheDesktopSettings) {
    EXPECT_EQ(UserDirs::Pictures(), home_ / "Pictures");  // nothing configured
    SetPicturesFolder("$HOME/Shots");
    EXPECT_EQ(UserDirs::Pictures(), home_ / "Shots");
    SetPicturesFolder("$HOME/");  // "home itself" means not configured
    EXPECT_EQ(UserDirs::Pictures(), home_ / "Pictures");
}

TEST_F(ShareSheetTest, ImageIsSavedTopRowFirstUnderAStampedName) {
    SetPicturesFolder("$HOME/Shots");
    // 2x3 pixels, bottom row first: each row is one colour.
    const int w = 2;
    const int h = 3;
    std::vector<std::uint8_t> rgba;
    // Every row differs, so a missing flip shows up, and the alpha of 128 in the last row shows
    // that transparency survives the PNG.
    const std::uint8_t rows[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}};
    for (const auto& row : rows) {
        for (int x = 0; x < w; ++x) {
            rgba.insert(rgba.end(), row, row + 4);
        }
    }
    auto path = ShareSheet::ShareImage(w, h, rgba, "Look at my tower!", "Highrise");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->parent_path(), home_ / "Shots" / "Highrise");
    // The stamp uses local time from the same fixed clock, so the expected name holds in whichever
    // time zone the test runs.
    const std::tm local = Application::LocalNow();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "highrise-%Y%m%d-%H%M%S.png", &local);
    EXPECT_EQ(path->filename(), stamp);

    int rw = 0, rh = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path->c_str(), &rw, &rh, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    // The PNG's first row is the last row given.
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < 4; ++c) {
            // Looks at the second pixel of each row. For y = 0 that is bytes 4 to 7, which have to
            // equal rows[2], the half-transparent blue.
            EXPECT_EQ(pixels[(y * w + 1) * 4 + c], rows[h - 1 - y][c]) << y << "," << c;
        }
    }
    stbi_image_free(pixels);
    // No window: the clipboard is skipped, and the log says so.
    EXPECT_TRUE(Log::Contains("clipboard"));

    // A second share in the same second gets its own file.
    auto second = ShareSheet::ShareImage(w, h, rgba, "", "");
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *path);
    EXPECT_TRUE(fs::exists(*path));
}

TEST_F(ShareSheetTest, BadPixelsAreRefused) {
    // Sixteen bytes are exactly 2x2 pixels of four channels. The calls below give one byte too
    // few, a zero width, two negative sides whose product still comes to 4 pixels, and a 4x2 size
    // that needs 32 bytes. Since the sides -2 and -2 match the byte count, each side has to be
    // checked by itself.
    const std::vector<std::uint8_t> four(4 * 4, 0);
    EXPECT_FALSE(ShareSheet::ShareImage(2, 2, std::span(four).first(15), "", ""));
    EXPECT_FALSE(ShareSheet::ShareImage(0, 4, four, "", ""));
    EXPECT_FALSE(ShareSheet::ShareImage(-2, -2, four, "", ""));
    EXPECT_FALSE(ShareSheet::ShareImage(4, 2, four, "", ""));
    // Refusal comes before the output folder is created, so a bad call leaves nothing behind.
    EXPECT_FALSE(fs::exists(ShareSheet::Folder()));
}

TEST_F(ShareSheetTest, ShareFileNeedsAnExistingFile) {
    const fs::path file = home_ / "score.txt";
    std::ofstream(file) << "42";
    auto shared = ShareSheet::ShareFile(file, "My best: 42", "Highrise");
    ASSERT_TRUE(shared.has_value());
    // The path handed back is the one passed in, not that of a copy.
    EXPECT_EQ(*shared, file);
    EXPECT_FALSE(ShareSheet::ShareFile(home_ / "missing.txt", "", ""));
    // The home folder exists but is a directory, so existence alone is not enough.
    EXPECT_FALSE(ShareSheet::ShareFile(home_, "", ""));
}

}  // namespace
}  // namespace hr
