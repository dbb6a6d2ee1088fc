/*
 * Builds settings in layers: built-in defaults, then a JSON file, then environment variables, then
 * later calls to Set, with a later layer replacing what an earlier one gave. Whatever the source,
 * a value is turned into text and goes through SettingsWriter::Apply, which checks it before
 * storing it. A refused value costs a warning and leaves the earlier one standing, so loading
 * always yields a usable object. The getters at the end work out their fallbacks when called, from
 * whatever is stored at that moment.
 */
#include "engine/platform/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/user_dirs.h"
#include "engine/store/atomic_file.h"
#include "engine/store/data_paths.h"
#include "engine/store/json.h"

namespace hr {
namespace {

// LoadEnvironment, IsKey and Keys all work from this list, while Apply has its own branch per key,
// so a new setting needs both. Single ids such as "PlatformIds.gold" are not listed; the
// environment supplies ids through the whole "PlatformIds" object.
constexpr std::string_view KEYS[] = {
    "TimeServerUrl",
    "TimeServerTimeoutMs",
    "StorePageLink",
    "RateUrl",
    "DataDir",
    "CloudDir",
    "Offline",
    "PlayerName",
    "DefaultLeaderboardId",
    "PlatformIds",
};
constexpr std::string_view PLATFORM_ID_PREFIX = "PlatformIds.";
constexpr int MAX_TIMEOUT_MS = 60000;
// Counted in bytes, so a UTF-8 name with accented letters reaches the limit with fewer than 64
// characters.
constexpr std::size_t MAX_NAME_BYTES = 64;
// Settings are a handful of keys, one of them an object of ids: nothing needs more.
constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;
constexpr int MAX_DEPTH = 4;

bool IsFolderKey(std::string_view key) {
    return key == "DataDir" || key == "CloudDir";
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // bytes above 127 give where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<bool> ParseBool(std::string_view text) {
    const std::string v = Lower(text);
    if (v == "true" || v == "1" || v == "yes" || v == "on") {
        return true;
    }
    if (v == "false" || v == "0" || v == "no" || v == "off") {
        return false;
    }
    return std::nullopt;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end check is what refuses
    // "5000ms". Empty text, a leading space or plus sign, and numbers too large for int are
    // refused too.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Empty (not configured) or an http/https address.
bool CheckUrl(std::string_view value, std::string& error) {
    if (value.empty() || Application::IsWebAddress(value)) {
        return true;
    }
    error = "not an http or https address";
    return false;
}

// The value of a settings-file entry as the text Set takes.
std::optional<std::string> EntryText(const nlohmann::json& v) {
    if (v.is_string()) {
        return v.get<std::string>();
    }
    if (v.is_boolean()) {
        return std::string(v.get<bool>() ? "true" : "false");
    }
    // 5000 becomes "5000", which ParseInt reads back. 5000.0 counts as a float and falls through
    // to the refusal at the end, as do null and arrays.
    if (v.is_number_integer()) {
        return v.dump();
    }
    if (v.is_object()) {
        // Compact text that ApplyIds parses again. The replace handler keeps dump from throwing on
        // invalid UTF-8.
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return std::nullopt;
}

}  // namespace

// Applies one key; on failure `error` says why and nothing changes.
class SettingsWriter {
public:
    // Each branch validates first and assigns last, which is what keeps a failed call from
    // changing anything. `error` is written only on failure, so a caller may fill it beforehand.
    static bool Apply(Settings& s, std::string_view key, std::string_view value,
                      std::string& error) {
        // The trailing dot in the prefix keeps plain "PlatformIds" out of this branch.
        // "PlatformIds.gold" with value "abc" stores "abc" under "gold".
        if (key.starts_with(PLATFORM_ID_PREFIX)) {
            const std::string_view name = key.substr(PLATFORM_ID_PREFIX.size());
            if (name.empty() || value.empty()) {
                error = "a platform id needs a name and an id";
                return false;
            }
            s.platformIds_[std::string(name)] = std::string(value);
            return true;
        }
        if (key == "TimeServerUrl" || key == "StorePageLink" || key == "RateUrl") {
            if (!CheckUrl(value, error)) {
                return false;
            }
            std::string& target = key == "TimeServerUrl"   ? s.timeServerUrl_
                                  : key == "StorePageLink" ? s.storePageLink_
                                                           : s.rateUrl_;
            target = std::string(value);
            return true;
        }
        if (key == "TimeServerTimeoutMs") {
            auto ms = ParseInt(value);
            if (!ms || *ms < 1 || *ms > MAX_TIMEOUT_MS) {
                error = "expected milliseconds from 1 to " + std::to_string(MAX_TIMEOUT_MS);
                return false;
            }
            s.timeServerTimeoutMs_ = *ms;
            return true;
        }
        if (IsFolderKey(key)) {
            // An empty path in the stored field means "not set", so a folder cannot be put back to
            // its default through here.
            if (value.empty()) {
                error = "expected a folder";
                return false;
            }
            // A relative folder would follow whatever the working directory happens to be.
            if (!std::filesystem::path(value).is_absolute()) {
                error = "expected an absolute folder path";
                return false;
            }
            (key == "DataDir" ? s.dataDir_ : s.cloudDir_) = std::filesystem::path(value);
            return true;
        }
        if (key == "Offline") {
            auto on = ParseBool(value);
            if (!on) {
                error = "expected true or false";
                return false;
            }
            s.offline_ = *on;
            return true;
        }
        if (key == "PlayerName") {
            // An empty name passes and brings back the system user's name, see PlayerName().
            if (value.size() > MAX_NAME_BYTES) {
                error = "longer than " + std::to_string(MAX_NAME_BYTES) + " bytes";
                return false;
            }
            s.playerName_ = std::string(value);
            return true;
        }
        if (key == "DefaultLeaderboardId") {
            s.defaultLeaderboardId_ = std::string(value);
            return true;
        }
        if (key == "PlatformIds") {
            return ApplyIds(s, value, error);
        }
        error = "no such setting";
        return false;
    }

private:
    // A JSON object of name -> id, merged over the ids already known.
    static bool ApplyIds(Settings& s, std::string_view value, std::string& error) {
        if (!Json::WithinDepth(value, 1)) {
            error = "expected a JSON object of name to id";
            return false;
        }
        // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
        nlohmann::json doc = nlohmann::json::parse(value.begin(), value.end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            error = "expected a JSON object of name to id";
            return false;
        }
        // Works on a copy so that a bad entry halfway leaves the stored ids alone: {"a":"1","b":2}
        // adds neither.
        Settings::IdMap ids = s.platformIds_;
        for (const auto& [name, id] : doc.items()) {
            if (!id.is_string() || id.get<std::string>().empty() || name.empty()) {
                error = "the id for \"" + name + "\" is not a non-empty text";
                return false;
            }
            ids[name] = id.get<std::string>();
        }
        s.platformIds_ = std::move(ids);
        return true;
    }
};

Settings Settings::Load() {
    return Load(DefaultFile());
}

Settings Settings::Load(const std::filesystem::path& file) {
    Settings s;
    s.LoadFile(file);
    // Must follow the file so that the environment wins. Ids merge instead: a and b from the file
    // plus b from the environment keep the file's a and take the new b.
    s.LoadEnvironment();
    return s;
}

std::filesystem::path Settings::DefaultFile() {
    return DataPaths::ConfigDir() / FILE_NAME;
}

void Settings::LoadFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code form does not throw; a failed lookup counts as a missing file, which is
    // normal and gives no warning.
    if (!std::filesystem::exists(file, ec)) {
        return;  // defaults
    }
    std::string readError;
    auto text = AtomicFile::Read(file, MAX_FILE_BYTES, &readError);
    if (!text) {
        Log::Warning("ignoring settings: " + readError);
        return;
    }
    LoadJson(*text, file.string());
}

void Settings::LoadJson(std::string_view text, const std::string& source) {
    if (!Json::WithinDepth(text, MAX_DEPTH)) {
        Log::Warning("ignoring settings file " + source + ": nested deeper than " +
                     std::to_string(MAX_DEPTH) + " levels");
        return;
    }
    nlohmann::json doc;
    try {
        // The throwing parse is used here because the exception's text tells where the file is
        // malformed.
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Log::Warning("ignoring malformed settings file " + source + ": " + e.what());
        return;
    }
    if (!doc.is_object()) {
        Log::Warning("ignoring settings file " + source + ": it is not a JSON object");
        return;
    }
    // Entries are judged one by one, so a bad one does not cost the others. They come sorted by
    // key, not in file order, so "PlatformIds.gold" is applied after "PlatformIds" and wins over
    // it.
    for (const auto& [key, value] : doc.items()) {
        // This text is reported when the entry has no text form; Apply replaces it with its own
        // reason.
        std::string error = "wrong type of value";
        // A folder is text: `false` must not become a folder named "false".
        auto entry = IsFolderKey(key) && !value.is_string() ? std::nullopt : EntryText(value);
        if (!entry || !SettingsWriter::Apply(*this, key, *entry, error)) {
            Log::Warning(source + ": ignoring " + key + ": " + error);
        }
    }
}

void Settings::LoadEnvironment() {
    for (std::string_view key : KEYS) {
        const std::string name = EnvName(key);
        // A variable that is set but empty is still applied: it clears an address from the file,
        // while for a folder it is refused with a warning.
        if (const char* value = std::getenv(name.c_str())) {
            std::string error;
            if (!SettingsWriter::Apply(*this, key, value, error)) {
                Log::Warning("ignoring " + name + ": " + error);
            }
        }
    }
}

bool Settings::Set(std::string_view key, std::string_view value) {
    std::string error;
    if (!SettingsWriter::Apply(*this, key, value, error)) {
        Log::Warning("ignoring setting " + std::string(key) + ": " + error);
        return false;
    }
    return true;
}

bool Settings::SetAssignment(std::string_view assignment) {
    // Splits at the first '=', so the value may contain more: "PlayerName=a=b" gives "a=b".
    // "PlayerName=" passes an empty value on.
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Log::Warning("ignoring setting \"" + std::string(assignment) + "\": expected Key=value");
        return false;
    }
    return Set(assignment.substr(0, eq), assignment.substr(eq + 1));
}

std::string Settings::Check(std::string_view key, std::string_view value) {
    // Trying the value on a throwaway object gives the same verdict as Set, without a log line or
    // a change to live settings.
    Settings scratch;
    std::string error;
    return SettingsWriter::Apply(scratch, key, value, error) ? std::string() : error;
}

bool Settings::IsKey(std::string_view key) {
    // Accepts whatever follows the prefix; Apply still refuses an empty name there.
    return key.starts_with(PLATFORM_ID_PREFIX) ||
           std::find(std::begin(KEYS), std::end(KEYS), key) != std::end(KEYS);
}

std::span<const std::string_view> Settings::Keys() {
    return KEYS;
}

std::string Settings::EnvName(std::string_view key) {
    std::string name(ENV_PREFIX);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // An underscore goes in only where a capital follows a small letter or digit, so
        // "TimeServerTimeoutMs" ends as TIME_SERVER_TIMEOUT_MS after the prefix, and a run of
        // capitals stays together.
        if (std::isupper(c) && i > 0) {
            const auto prev = static_cast<unsigned char>(key[i - 1]);
            if (std::islower(prev) || std::isdigit(prev)) {
                name += '_';
            }
        }
        name += static_cast<char>(std::toupper(c));
    }
    return name;
}

std::filesystem::path Settings::DataDir() const {
    return DataPaths::DataDir(dataDir_);
}

std::filesystem::path Settings::CloudDir() const {
    // Without a cloud folder of its own, this follows DataDir(), including a later change to it.
    return cloudDir_.empty() ? DataDir() / "cloud" : cloudDir_;
}

std::string Settings::PlayerName() const {
    return playerName_.empty() ? UserDirs::SystemUserName() : playerName_;
}

std::string Settings::PlatformId(std::string_view name) const {
    auto it = platformIds_.find(name);
    // An unmapped name is returned unchanged, so callers get a usable id even when none is
    // configured.
    return it != platformIds_.end() ? it->second : std::string(name);
}

}  // namespace hr
