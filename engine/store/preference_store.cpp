/*
 * Reads and writes integers in the preferences table, one SQL statement per call. Nothing is
 * cached, and the Database is held by reference, so it must outlive the store.
 */
#include "engine/store/preference_store.h"

#include <string>

#include "engine/store/database.h"

namespace hr {

// A failed query also reads as an absent key.
bool PreferenceStore::HasKey(std::string_view key) const {
    return db_.QueryRow("SELECT 1 FROM preferences WHERE key = ?", {std::string(key)}).has_value();
}

std::int64_t PreferenceStore::GetInt(std::string_view key, std::int64_t fallback) const {
    auto row = db_.QueryRow("SELECT value FROM preferences WHERE key = ?", {std::string(key)});
    if (!row || row->empty()) {
        return fallback;
    }
    // A value that is not stored as an integer gives the fallback, just like a missing row.
    const auto* v = std::get_if<std::int64_t>(&row->front());
    return v != nullptr ? *v : fallback;
}

bool PreferenceStore::SetInt(std::string_view key, std::int64_t value) {
    return db_.Write(
        "INSERT INTO preferences (key, value) VALUES (?, ?) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        {std::string(key), value});
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    return db_.Write("DELETE FROM preferences WHERE key = ?", {std::string(key)});
}

}  // namespace hr
