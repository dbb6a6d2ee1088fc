#pragma once

#include <cstdint>
#include <string_view>

namespace hr {

class Database;

// Small integer preferences (volume, vibration, last skin, ...) by key.
class PreferenceStore {
public:
    explicit PreferenceStore(Database& db) : db_(db) {}

    bool HasKey(std::string_view key) const;
    std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0) const;
    // False (logged) when the value could not be stored; the old value then stays.
    bool SetInt(std::string_view key, std::int64_t value);
    bool DeleteKey(std::string_view key);

private:
    Database& db_;
};

}  // namespace hr
