#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hr {

class Database;
class GameServicesPlatform;
class PreferenceStore;
class SaveStore;
class Settings;

// What the game takes from the machine: settings, the database with its two stores and the
// game-services platform. The app (or a test) makes one before the first scene is loaded.
class GameEnvironment {
public:
    struct Options {
        std::filesystem::path dataDir;  // empty = the usual data directory
        std::vector<std::pair<std::string, std::string>> settings;  // overrides, in order
        bool ignoreSettingsFile = false;                            // tests start from defaults
        // Makes the game-services platform from the final settings; empty = LocalGameServices.
        std::function<std::unique_ptr<GameServicesPlatform>(const Settings&)> platform;
    };

    static std::unique_ptr<GameEnvironment> Create(const Options& options);
    // The live environment; the game cannot run without one.
    static GameEnvironment& Get();
    static bool Exists();

    GameEnvironment(const GameEnvironment&) = delete;
    GameEnvironment& operator=(const GameEnvironment&) = delete;
    ~GameEnvironment();

    Settings& settings() { return *settings_; }
    Database& database() { return *database_; }
    PreferenceStore& preferences() { return *preferences_; }
    SaveStore& saves() { return *saves_; }
    GameServicesPlatform& platform() { return *platform_; }

private:
    GameEnvironment() = default;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<SaveStore> saves_;
    std::unique_ptr<GameServicesPlatform> platform_;
};

}  // namespace hr
