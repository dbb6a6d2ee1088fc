#include "app/cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace hr::app {
namespace {

// Whatever escapes the program ends it with one line and exit code 1; a normal return is
// passed through untouched.
TEST(RunGuardedTest, AnythingThrownEndsTheRunWithOneLineAndCodeOne) {
    struct Case {
        const char* what;
        std::function<int()> body;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {"returns", [] { return 3; }, 3, ""},
        {"std::exception", []() -> int { throw std::runtime_error("no data folder"); }, 1,
         "highrise: no data folder\n"},
        {"text over lines", []() -> int { throw std::runtime_error("first\nsecond"); }, 1,
         "highrise: first second\n"},
        {"anything else", []() -> int { throw 7; }, 1, "highrise: unknown error\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(RunGuarded(c.body, err), c.code) << c.what;
        EXPECT_EQ(err.str(), c.said) << c.what;
    }
}

// --window gives the first window's size in pixels; anything but two positive whole numbers
// joined by an x is a bad command line.
TEST(ParseArgumentsTest, WindowTakesWidthByHeight) {
    struct Case {
        const char* value;
        int w, h;  // 0 when refused
    };
    const Case cases[] = {
        {"1920x1080", 1920, 1080}, {"540x960", 540, 960}, {"1x1", 1, 1},     {"1920", 0, 0},
        {"1920x", 0, 0},           {"x1080", 0, 0},       {"0x1080", 0, 0},  {"-5x10", 0, 0},
        {"1920X1080", 0, 0},       {"99999x10", 0, 0},    {"12.5x10", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ParseResult r = ParseArguments({"--window", c.value});
        if (c.w == 0) {
            EXPECT_NE(r.error.find("--window needs WIDTHxHEIGHT"), std::string::npos) << r.error;
        } else {
            EXPECT_EQ(r.error, "");
            ASSERT_TRUE(r.options.windowSize.has_value());
            EXPECT_EQ(*r.options.windowSize, std::make_pair(c.w, c.h));
        }
    }
    EXPECT_NE(ParseArguments({"--window"}).error, "") << "a value is needed";
    EXPECT_FALSE(ParseArguments({}).options.windowSize.has_value()) << "none unless asked";
}

}  // namespace
}  // namespace hr::app
