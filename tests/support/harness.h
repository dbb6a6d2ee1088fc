#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"

namespace hr::test {

// The fixed frame time every test world steps with.
constexpr float STEP = 1.0f / 60.0f;

// A fresh folder under the system's temporary folder, removed with all it holds when the
// object goes.
class TempDir {
public:
    // Makes the folder, its name starting with `prefix`.
    explicit TempDir(const std::string& prefix = "highrise-test");
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    // The folder.
    const std::filesystem::path& path() const { return path_; }
    // path() / name.
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Keeps every log message from now on, starting from none, so a test can read what was said
// (Log::Contains, Log::Captured).
void CaptureLog();

// A fresh headless world per test: fixed step, scripted input, captured log and a temporary
// data directory that is removed afterwards.
class TestWorld {
public:
    // Captures the log and makes the world with scripted input installed.
    TestWorld();
    // The world goes before its data directory does.
    ~TestWorld();

    // The world under test.
    World& world() { return *world_; }
    // The input the test plays: presses, keys and the pointer.
    ScriptedInput& input() { return *input_; }
    // The temporary data directory, removed after the test.
    const std::filesystem::path& dataDir() const { return dataDir_.path(); }

    // Steps `frames` frames of STEP each.
    void Step(int frames = 1);
    // Steps whole frames until `seconds` of game time have passed.
    void StepSeconds(double seconds);
    // Steps until `done` is true or `maxFrames` ran; returns whether it became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 6000);
    // For work beside the frames (worker threads, other processes): steps a frame a
    // millisecond until `done` is true or `limit` of real time has passed.
    bool StepUntilFor(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // A press and release at `screenPoint` (pixels), seen on the next steps.
    void Tap(glm::vec2 screenPoint) { input_->Tap(screenPoint); }

protected:
    // Ends the world early (before members of a derived harness go).
    void ResetWorld() { world_.reset(); }

private:
    TempDir dataDir_;
    std::unique_ptr<World> world_;
    ScriptedInput* input_ = nullptr;
};

// Writes down each event it hears, in order, so order checks read as one line.
class Recorder {
public:
    // A handler that notes `name` each time it is called.
    std::function<void()> Hook(std::string name) {
        return [this, name = std::move(name)] { calls.push_back(name); };
    }
    // Notes `name` now.
    void Note(std::string name) { calls.push_back(std::move(name)); }
    // Every name noted, in order.
    std::vector<std::string> calls;
};

// A new folder under the system's temporary folder; the caller removes it (see TempDir).
std::filesystem::path MakeTempDir(const std::string& prefix);

// Each component of `actual` within `tolerance` of `expected`.
inline void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace hr::test
