// --window opens the window at the size asked (above the minimum), which is the size of its
// screenshot.
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/app/game_process.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;

// Width and height from a PNG file's header; 0 x 0 when it is no PNG.
std::array<std::uint32_t, 2> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) || head[1] != 'P' ||
        head[12] != 'I' || head[13] != 'H') {
        return {0, 0};
    }
    auto word = [&](int at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | std::uint32_t{head[at + 3]};
    };
    return {word(16), word(20)};
}

TEST(WindowSize, AWideWindowAskedForIsTheOneDrawn) {
    const TempDir dir("highrise-window-size");
    const std::filesystem::path shot = dir / "wide.png";
    GameProcess game({"--screenshot", shot.string(), "--frames", "3", "--window", "1200x700"},
                     dir.path());
    const std::optional<int> status = game.Wait(60s);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.Err();
    EXPECT_EQ(PngSize(shot), (std::array<std::uint32_t, 2>{1200, 700}));
}

}  // namespace
}  // namespace hr::test
