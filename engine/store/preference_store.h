#pragma once

#include <cstdint>
#include <string_view>

namespace hr {

class Database;

// Small integer preferences (volume, vibration, last skin, ...) by key.
class PreferenceStore {
public:
    // Uses `db`, which must outlive the store.
    explicit PreferenceStore(Database& db) : db_(db) {}

    // Whether a preference is stored under `key`.
    bool HasKey(std::string_view key) const;
    // The stored value, or `fallback` when none is stored.
    std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0) const;
    // False (logged) when the value could not be stored; the old value then stays.
    bool SetInt(std::string_view key, std::int64_t value);
    // Removes the preference; false (logged) when the database refused.
    bool DeleteKey(std::string_view key);

private:
    Database& db_;
};

}  // namespace hr
