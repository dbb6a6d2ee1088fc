/*
 * Checks the process-wide services of Application: opening web addresses, the clock, quitting, the
 * version and the screen height. Its hooks are static, so the fixture puts in a recording URL
 * opener before each test and clears all hooks afterwards. Without that, one test's settings would
 * reach the next.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using namespace std::chrono_literals;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CaptureLog();
        // Records the address instead of starting a browser. Returning true makes OpenUrl see the
        // launch as a success.
        Application::SetUrlOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The opener holds this fixture's address, so it has to go before the fixture does.
        Application::SetUrlOpener({});
        Application::SetClock({});
        Application::SetQuitHook({});
        Application::SetScreenHeight(Application::DEFAULT_SCREEN_HEIGHT);
    }
    std::vector<std::string> opened_;
};

TEST_F(ApplicationTest, OpensOnlyWebAddresses) {
    EXPECT_TRUE(Application::OpenUrl("https://example.invalid/rate?x=1"));
    EXPECT_TRUE(Application::OpenUrl("HTTP://example.invalid"));
    // Covers an empty string, other schemes, missing hosts, a space, a line break and text ahead
    // of the scheme.
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.invalid/",
                            "http://", "https:///path", "http://a b.invalid",
                            "https://x.invalid/\n--flag", "xdg-open http://x.invalid"}) {
        EXPECT_FALSE(Application::OpenUrl(url)) << url;
    }
    // Only the two accepted addresses reached the opener, in order and unchanged, capitals
    // included.
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.invalid/rate?x=1",
                                                 "HTTP://example.invalid"}));
    EXPECT_TRUE(Log::Contains("not configured"));
}

TEST_F(ApplicationTest, ClockCanBeFixed) {
    const Application::TimePoint fixed = Application::TimePoint(1'800'000'000s);
    Application::SetClock([&] { return fixed; });
    EXPECT_EQ(Application::Now(), fixed);
    const std::time_t t = 1'800'000'000;
    std::tm expected{};
    // Works out the expected fields in the machine's own time zone, so the test passes wherever it
    // runs.
    localtime_r(&t, &expected);
    const std::tm local = Application::LocalNow();
    EXPECT_EQ(local.tm_year, expected.tm_year);
    EXPECT_EQ(local.tm_yday, expected.tm_yday);
    EXPECT_EQ(local.tm_hour, expected.tm_hour);
    EXPECT_EQ(local.tm_min, expected.tm_min);

    // An empty clock brings back the system time. The five seconds below allow for a slow machine
    // between the two readings.
    Application::SetClock({});
    EXPECT_LT(std::chrono::abs(Application::Now() - std::chrono::system_clock::now()), 5s);
}

TEST_F(ApplicationTest, QuitGoesToTheWorldElseTheHook) {
    int hookCalls = 0;
    Application::SetQuitHook([&] { ++hookCalls; });
    {
        World world;
        world.MakeCurrent();
        Application::Quit();
        EXPECT_TRUE(world.QuitRequested());
        EXPECT_EQ(hookCalls, 0);
    }
    // The world must have stopped being current when it was destroyed, or the next Quit would go
    // to it and not to the hook.
    ASSERT_EQ(World::Current(), nullptr);
    Application::Quit();
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(ApplicationTest, VersionAndScreenHeight) {
    EXPECT_EQ(Application::Version(), HIGHRISE_VERSION);
    EXPECT_FALSE(Application::Version().empty());
    // Relies on TearDown having put the default height back after any earlier test.
    EXPECT_EQ(Application::ScreenHeight(), 1280);
    Application::SetScreenHeight(720);
    EXPECT_EQ(Application::ScreenHeight(), 720);
    Application::SetScreenHeight(0);  // a window mid-resize; keep the last real height
    EXPECT_EQ(Application::ScreenHeight(), 720);
}

}  // namespace
}  // namespace hr
