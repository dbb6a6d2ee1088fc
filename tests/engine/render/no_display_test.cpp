/*
 * Checks that opening a window with no display fails with a readable message, both through
 * RunWindowed and through Window::Open, and that no frame is started.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/window.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

// Clears an environment variable for one test and puts it back afterwards.
class ScopedUnset {
public:
    explicit ScopedUnset(const char* name) : name_(name) {
        // The value is copied into a string because the pointer from getenv may not outlive the
        // unsetenv below. A variable that was not set leaves old_ empty, and the destructor then
        // leaves it unset.
        if (const char* v = std::getenv(name)) {
            old_ = v;
        }
        unsetenv(name);
    }
    ~ScopedUnset() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(NoDisplayTest, WindowedRunExplainsAndFails) {
    ScopedUnset display("DISPLAY");
    ScopedUnset wayland("WAYLAND_DISPLAY");
    ScopedUnset driver("SDL_VIDEODRIVER");
    test::TestWorld tw;
    WindowOptions options;
    int frames = 0;
    options.beforeFrame = [&](World&) { ++frames; };
    EXPECT_EQ(RunWindowed(tw.world(), options), 1);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(Log::Contains("cannot start its window: no display available"));

    std::string error;
    EXPECT_EQ(Window::Open(options, error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos);
}

}  // namespace
}  // namespace hr
