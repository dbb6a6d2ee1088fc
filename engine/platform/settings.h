#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace hr {

// The game's settings, in rising order of precedence:
//   1. defaults,
//   2. $XDG_CONFIG_HOME/highrise/settings.json (else ~/.config/highrise/settings.json), a JSON
//      object of key -> value; a missing file means defaults, a malformed, oversized or deeply
//      nested one is logged and ignored, and a bad entry is logged and skipped,
//   3. environment: HIGHRISE_<UPPER_SNAKE_KEY>, e.g. HIGHRISE_TIME_SERVER_URL,
//   4. the command line, through Set (--set Key=value, --data-dir DIR).
//
// Keys: TimeServerUrl ("" = use the device clock), TimeServerTimeoutMs (1000), StorePageLink
// and RateUrl ("" = not configured), DataDir (after --data-dir and $HIGHRISE_DATA_DIR, see
// DataPaths), CloudDir (<DataDir>/cloud; both folders are absolute paths given as text),
// Offline (false), PlayerName ("" = the account's full name, else the login name),
// DefaultLeaderboardId (""), PlatformIds (a JSON object of achievement/leaderboard name ->
// platform id; an unmapped name is its own id; "PlatformIds.<name>" sets one entry).
class Settings {
public:
    // Achievement and leaderboard names to platform ids, looked up by string_view as well.
    using IdMap = std::map<std::string, std::string, std::less<>>;

    // The settings file's name in the config folder.
    static constexpr std::string_view FILE_NAME = "settings.json";
    // Prefix of the environment variables that set keys.
    static constexpr std::string_view ENV_PREFIX = "HIGHRISE_";

    // Defaults only.
    Settings() = default;

    // Defaults, then the settings file in the config folder, then the environment.
    static Settings Load();
    // The same with a given settings file.
    static Settings Load(const std::filesystem::path& file);
    // Where Load() looks for the settings file.
    static std::filesystem::path DefaultFile();

    // Sets one key from text, as the command line and the environment give it. False (and a
    // warning naming the key) for an unknown key or a value that does not fit; the old value
    // then stays.
    bool Set(std::string_view key, std::string_view value);
    // "Key=value".
    bool SetAssignment(std::string_view assignment);
    // Why `value` does not fit `key` (or "no such setting"), without changing or logging
    // anything; empty when Set would take it.
    static std::string Check(std::string_view key, std::string_view value);
    // True for a key Set knows, "PlatformIds.<name>" included.
    static bool IsKey(std::string_view key);
    // Applies the text of a settings file; `source` names it in the warnings.
    void LoadJson(std::string_view text, const std::string& source);

    // "TimeServerTimeoutMs" -> "HIGHRISE_TIME_SERVER_TIMEOUT_MS".
    static std::string EnvName(std::string_view key);
    // Every key a settings file, the environment or --set may give.
    static std::span<const std::string_view> Keys();

    // Where the network time is asked; "" means the device clock.
    const std::string& TimeServerUrl() const { return timeServerUrl_; }
    // How long a time request may take, in milliseconds.
    int TimeServerTimeoutMs() const { return timeServerTimeoutMs_; }
    // The store page shared with screenshots; "" when not configured.
    const std::string& StorePageLink() const { return storePageLink_; }
    // The page the rating prompt opens; "" when not configured.
    const std::string& RateUrl() const { return rateUrl_; }
    // Where the database and the platform's state live; absolute.
    std::filesystem::path DataDir() const;
    // The folder a sync tool shares between computers; absolute.
    std::filesystem::path CloudDir() const;
    // When true, sign-in fails and the game plays on its local record.
    bool Offline() const { return offline_; }
    // The configured name, else the account's full name, else the login name (what
    // UserDirs::SystemUserName gives).
    std::string PlayerName() const;
    // The board the leaderboard screen opens at; "" for all.
    const std::string& DefaultLeaderboardId() const { return defaultLeaderboardId_; }
    // Achievement and leaderboard names mapped to platform ids.
    const IdMap& PlatformIds() const { return platformIds_; }
    // The platform id behind an achievement or leaderboard name.
    std::string PlatformId(std::string_view name) const;

    // Overrides Offline.
    void SetOffline(bool offline) { offline_ = offline; }
    // Overrides DataDir; an empty path restores the usual place.
    void SetDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
    // Overrides CloudDir; an empty path means <data dir>/cloud.
    void SetCloudDir(std::filesystem::path dir) { cloudDir_ = std::move(dir); }
    // Overrides PlayerName; "" means the system user.
    void SetPlayerName(std::string name) { playerName_ = std::move(name); }
    // Maps one achievement or leaderboard name to its platform id.
    void SetPlatformId(std::string name, std::string id) {
        platformIds_[std::move(name)] = std::move(id);
    }

private:
    friend class SettingsWriter;
    void LoadFile(const std::filesystem::path& file);
    void LoadEnvironment();

    std::string timeServerUrl_;
    int timeServerTimeoutMs_ = 1000;
    std::string storePageLink_;
    std::string rateUrl_;
    std::filesystem::path dataDir_;   // empty = resolved by DataPaths
    std::filesystem::path cloudDir_;  // empty = <data dir>/cloud
    bool offline_ = false;
    std::string playerName_;
    std::string defaultLeaderboardId_;
    IdMap platformIds_;
};

}  // namespace hr
