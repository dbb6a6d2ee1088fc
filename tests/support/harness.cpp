/*
 * Builds a world for a test, with scripted input and a captured log, and moves it forward in fixed
 * steps of STEP. The stepping methods differ in what ends them: a frame count, game time, a
 * condition within a frame limit, or a condition within a real-time limit.
 */
#include "tests/support/harness.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace hr::test {

std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto dir = base / (prefix + "-" + std::to_string(rd()));
        // False means the name is already taken, so another number is tried and an existing folder
        // is never adopted; other errors throw at once.
        if (std::filesystem::create_directory(dir)) {
            return dir;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::TempDir(const std::string& prefix) : path_(MakeTempDir(prefix)) {}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void CaptureLog() {
    Log::SetCapture(true);
    Log::ClearCaptured();
}

TestWorld::TestWorld() {
    // Comes first so that messages from building the world are captured too.
    CaptureLog();
    world_ = std::make_unique<World>();
    auto input = std::make_unique<ScriptedInput>();
    // The plain pointer has to be taken before the move empties `input`.
    input_ = input.get();
    Input::Install(*world_, std::move(input));
}

TestWorld::~TestWorld() {
    world_.reset();  // before the data directory goes
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_->Step(STEP);
    }
}

void TestWorld::StepSeconds(double seconds) {
    // The small slack keeps rounding in the summed clock from costing an extra frame.
    const double end = world_->Clock().time + seconds - 1e-9;
    while (world_->Clock().time < end) {
        world_->Step(STEP);
    }
}

bool TestWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        world_->Step(STEP);
    }
    // Looks once more, since the last step may have made it true.
    return done();
}

bool TestWorld::StepUntilFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        world_->Step(STEP);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace hr::test
