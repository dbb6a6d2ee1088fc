#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/platform/application.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/services/saved_data.h"
#include "tests/game/services/fake_game_services.h"
#include "tests/support/harness.h"

namespace hr::test {

// One setting for a test's environment: key and value.
using Setting = std::pair<std::string, std::string>;

// The instant at which the local clock shows these fields (in whatever zone the test runs).
Application::TimePoint LocalTime(int year, int month, int day, int hour, int minute, int second);

// A complete record that differs from a fresh one in every kind of field.
SavedData SampleRecord(const std::string& timeStamp, int coins, const std::string& user);

// A world, a game environment on a fake platform, and a device clock that stands still until a
// test moves it.
class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture();
    ~ServicesFixture() override;

    // An environment in the world's data directory; `settings` are applied over the defaults.
    FakeGameServices& MakeEnvironment(std::vector<Setting> settings = {});
    GameServices& AddServices();
    // AddServices, then frames until boot has raised OnBootDataLoaded (and a few more, so that
    // anything boot set off has landed too).
    GameServices& Boot();
    void Settle(int frames = 6) { tw.Step(frames); }

    SaveStore& Saves();
    std::optional<std::string> StoredText();
    SavedData StoredRecord();
    void StoreRecord(const SavedData& record);

    // Declared first so that it outlives the world and its components.
    std::unique_ptr<GameEnvironment> env;
    TestWorld tw;
    FakeGameServices* fake = nullptr;
    GameServices* services = nullptr;
    Application::TimePoint now = LocalTime(2024, 3, 5, 7, 8, 9);
    // Where the network time is worked on; set before MakeEnvironment.
    JobMode jobs = JobMode::FrameSteps;
    int boots = 0;

private:
    Subscription bootCount_;
};

}  // namespace hr::test
