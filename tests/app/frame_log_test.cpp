/*
 * Runs three frames of a test world through a log kept in a temporary file, then reads the file
 * back line by line. A scene load asked for before the second frame must mark that frame's row and
 * leave its neighbours at 0. The log and world sit in an inner block, so both are gone before the
 * file is opened for reading.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_log.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

TEST(FrameLogTest, MarksTheFrameThatLoadedAScene) {
    const test::TempDir dir("highrise-frame-log");
    const std::string path = (dir / "frames.csv").string();
    {
        test::TestWorld tw;
        World& w = tw.world();
        w.RegisterScene(0, [](World& world) { world.CreateObject("Thing"); });
        std::string error;
        const auto log = app::FrameLog::Open(path, error);
        ASSERT_NE(log, nullptr) << error;
        for (int frame = 1; frame <= 3; ++frame) {
            if (frame == 2) {
                w.LoadScene(0);
            }
            log->BeginFrame(w);
            tw.Step();
            log->EndFrame(w);
        }
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], app::FrameLog::HEADER);
    // Expected row ends: LoadScene(0) is called ahead of frame 2, so row 2 ends in 1.
    const char* reload[] = {",0", ",1", ",0"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i + 1].rfind(std::to_string(i + 1) + ",", 0), 0u) << lines[i + 1];
        EXPECT_TRUE(lines[i + 1].ends_with(reload[i])) << lines[i + 1];
    }
}

}  // namespace
}  // namespace hr
