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

// --set is checked as it is read: an unknown key or a value that does not fit is a bad
// command line (exit 2), and an unknown key's error names the keys there are.
TEST(ParseArgumentsTest, SetTakesOnlyKnownKeysWithValuesThatFit) {
    struct Case {
        const char* assignment;
        const char* error;  // a part of the error; null when it is taken
    };
    const Case cases[] = {
        {"Offline=true", nullptr},
        {"PlayerName=", nullptr},
        {"PlatformIds.Top Pro Mode=pro-board", nullptr},
        {"TimeServerUrl=http://127.0.0.1:8080/", nullptr},
        {"Ofline=true", "unknown setting Ofline; the settings are TimeServerUrl, "},
        {"offline=true", "unknown setting offline"},
        {"TimeServerTimeoutMs=soon", "--set TimeServerTimeoutMs: expected milliseconds"},
        {"DataDir=relative/folder", "--set DataDir: expected an absolute folder path"},
        {"PlatformIds.=x", "--set PlatformIds.: a platform id needs a name"},
        {"=true", "--set needs KEY=VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        const ParseResult r = ParseArguments({"--headless", "--set", c.assignment});
        if (c.error == nullptr) {
            EXPECT_EQ(r.error, "");
            ASSERT_EQ(r.options.settings.size(), 1u);
            const std::string a = c.assignment;
            EXPECT_EQ(r.options.settings[0].first + "=" + r.options.settings[0].second, a);
        } else {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
    const std::string error = ParseArguments({"--set", "Ofline=true"}).error;
    for (const char* key : {"Offline", "PlayerName", "PlatformIds, PlatformIds.<name>"}) {
        EXPECT_NE(error.find(key), std::string::npos) << key << " in " << error;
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
