#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

class Database;
class FlatRecord;

// The player's progress by key: integers, text, and records (stored as JSON text). Loading a
// key that is absent, or that holds another kind of value, gives nothing.
class SaveStore {
public:
    // Uses `db`, which must outlive the store.
    explicit SaveStore(Database& db) : db_(db) {}

    // Whether anything is stored under `key`.
    bool HasKey(std::string_view key) const;

    // Each save is one transaction: false (logged) means the old value is still there.
    bool SaveInt(std::string_view key, std::int64_t value);
    // Stores text, replacing what the key held.
    bool SaveText(std::string_view key, std::string_view value);
    // Stores a record as JSON text, replacing what the key held.
    bool SaveRecord(std::string_view key, const FlatRecord& record);
    // Removes the key (an absent key is fine); false (logged) when the database refused.
    bool DeleteKey(std::string_view key);

    // The integer under `key`; nothing when absent or not an integer.
    std::optional<std::int64_t> LoadInt(std::string_view key) const;
    // The text under `key`; nothing when absent or not text.
    std::optional<std::string> LoadText(std::string_view key) const;
    // A stored record that no longer parses is logged and reads as nothing.
    std::optional<FlatRecord> LoadRecord(std::string_view key) const;
    // The value under `key` whatever kind it was stored as: text and records as their bytes,
    // integers in decimal. For keeping what a row holds when it is not what a reader expects.
    std::optional<std::string> LoadAsText(std::string_view key) const;

private:
    enum class Kind : std::int64_t { Int = 1, Text = 2, Record = 3 };
    std::optional<std::string> LoadString(std::string_view key, Kind kind) const;

    Database& db_;
};

}  // namespace hr
