/*
 * Builds the game's settings, database, stores, network clock and platform in dependency order,
 * then publishes the whole through one file-local pointer. Create sets that pointer last, Get and
 * Exists read it, and the destructor clears it. The caller owns the environment, so a reference
 * from Get is good only while that owner lives.
 */
#include "game/services/game_environment.h"

#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/settings.h"
#include "engine/store/database.h"
#include "engine/store/preference_store.h"
#include "engine/store/save_store.h"
#include "game/services/network_time.h"

namespace hr {
namespace {
GameEnvironment* g_environment = nullptr;
}

std::unique_ptr<GameEnvironment> GameEnvironment::Create(const Options& options) {
    std::unique_ptr<GameEnvironment> env(new GameEnvironment());
    env->settings_ =
        std::make_unique<Settings>(options.ignoreSettingsFile ? Settings() : Settings::Load());
    Settings& s = *env->settings_;
    // The command line comes first; otherwise the settings' DataDir (the environment's over the
    // file's) and then the usual place, as Settings::DataDir resolves it.
    if (!options.dataDir.empty()) {
        // A relative folder is resolved against the working directory now; if that fails, the path
        // is used as given.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(options.dataDir, ec);
        s.SetDataDir(ec ? options.dataDir : absolute);
    }
    // Overrides go in before the database opens and the platform is made, because both take from
    // these settings.
    for (const auto& [key, value] : options.settings) {
        s.Set(key, value);
    }
    env->database_ = Database::Open(s.DataDir());
    if (env->database_->RecoveredFromDamage()) {
        Log::Warning("progress database was damaged and has been moved aside to " +
                     env->database_->MovedAsidePath().string());
    }
    // Both stores work on the database, which is declared before them and so destroyed after them.
    env->preferences_ = std::make_unique<PreferenceStore>(*env->database_);
    env->saves_ = std::make_unique<SaveStore>(*env->database_);
    env->jobs_ = options.jobs;
    env->networkTime_ = std::make_unique<NetworkClock>(options.jobs);
    env->platform_ = options.platform
                         ? options.platform(s)
                         : std::make_unique<LocalGameServices>(s, JobQueue::Make(options.jobs));
    if (!env->platform_) {
        throw std::invalid_argument("the game-services platform factory made nothing");
    }
    // Reached only when every step succeeded: a throw above destroys env and leaves the pointer as
    // it was.
    g_environment = env.get();
    return env;
}

GameEnvironment::~GameEnvironment() {
    // If B was created while A lives, the pointer names B, and destroying A must not clear it.
    if (g_environment == this) {
        g_environment = nullptr;
    }
}

bool GameEnvironment::FinishPendingWork(std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    if (platform_->FinishPending(limit)) {
        return true;
    }
    // Logs the measured wait, which can differ from the limit.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    Log::Warning("saves still under way after " + std::to_string(waited.count()) +
                 " ms; ending without them");
    return false;
}

GameEnvironment& GameEnvironment::Get() {
    if (g_environment == nullptr) {
        throw std::logic_error("the game environment has not been made");
    }
    return *g_environment;
}

bool GameEnvironment::Exists() {
    return g_environment != nullptr;
}

}  // namespace hr
