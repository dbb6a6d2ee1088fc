#include "app/cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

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

}  // namespace
}  // namespace hr::app
