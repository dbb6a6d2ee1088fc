#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"

namespace hr::test {

constexpr float STEP = 1.0f / 60.0f;

// A fresh headless world per test: fixed step, scripted input, captured log and a temporary
// data directory that is removed afterwards.
class TestWorld {
public:
    TestWorld();
    ~TestWorld();

    World& world() { return *world_; }
    ScriptedInput& input() { return *input_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void Step(int frames = 1);
    // Steps whole frames until `seconds` of game time have passed.
    void StepSeconds(double seconds);
    // Steps until `done` is true or `maxFrames` ran; returns whether it became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 6000);
    void Tap(glm::vec2 screenPoint) { input_->Tap(screenPoint); }

protected:
    // Ends the world early (before members of a derived harness go).
    void ResetWorld() { world_.reset(); }

private:
    std::unique_ptr<World> world_;
    ScriptedInput* input_ = nullptr;
    std::filesystem::path dataDir_;
};

// Writes down each event it hears, in order, so order checks read as one line.
class Recorder {
public:
    std::function<void()> Hook(std::string name) {
        return [this, name = std::move(name)] { calls.push_back(name); };
    }
    void Note(std::string name) { calls.push_back(std::move(name)); }
    std::vector<std::string> calls;
};

std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace hr::test
