#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/job_queue.h"

namespace hr {

class Database;
class GameServicesPlatform;
class NetworkClock;
class PreferenceStore;
class SaveStore;
class Settings;

// What the game takes from the machine: settings, the database with its two stores and the
// game-services platform. The app (or a test) makes one before the first scene is loaded.
class GameEnvironment {
public:
    // How to set up the environment.
    struct Options {
        std::filesystem::path dataDir;  // empty = the usual data directory
        std::vector<std::pair<std::string, std::string>> settings;  // overrides, in order
        bool ignoreSettingsFile = false;                            // tests start from defaults
        // Makes the game-services platform from the final settings; empty = LocalGameServices.
        std::function<std::unique_ptr<GameServicesPlatform>(const Settings&)> platform;
        // Where the platform's files and the network time are worked on: a worker thread
        // each (the game), or steps of the next frame (tests that count frames).
        JobMode jobs = JobMode::Worker;
    };

    // How long the end of the game waits for saves and cloud writes still under way.
    static constexpr std::chrono::milliseconds EXIT_FLUSH_LIMIT{3000};

    // Makes the live environment (the one Get returns while it lives); throws when the database
    // cannot be opened or the platform factory makes nothing.
    static std::unique_ptr<GameEnvironment> Create(const Options& options);
    // The live environment; the game cannot run without one.
    static GameEnvironment& Get();
    // Whether a live environment exists; false before Create and after it is destroyed.
    static bool Exists();

    GameEnvironment(const GameEnvironment&) = delete;
    GameEnvironment& operator=(const GameEnvironment&) = delete;
    ~GameEnvironment();

    // The settings after the file and the overrides.
    Settings& settings() { return *settings_; }
    // The SQLite database under the data folder.
    Database& database() { return *database_; }
    // Small switches (sound, rated) in the database.
    PreferenceStore& preferences() { return *preferences_; }
    // The progress record and the reward counters in the database.
    SaveStore& saves() { return *saves_; }
    // Sign-in, cloud saves, achievements and leaderboards.
    GameServicesPlatform& platform() { return *platform_; }
    // Where GameServices::GetNistTime asks.
    NetworkClock& networkTime() { return *networkTime_; }
    // Where work away from the frame runs in this game (no threads in the browser).
    JobMode Jobs() const { return jobs_; }

    // Before the game ends: lets the saves and cloud writes under way finish, with what their
    // completions start in turn, for at most `limit` (logged when it runs out). False then.
    bool FinishPendingWork(std::chrono::milliseconds limit = EXIT_FLUSH_LIMIT);

private:
    GameEnvironment() = default;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<SaveStore> saves_;
    std::unique_ptr<NetworkClock> networkTime_;
    std::unique_ptr<GameServicesPlatform> platform_;
    JobMode jobs_ = JobMode::Worker;
};

}  // namespace hr
