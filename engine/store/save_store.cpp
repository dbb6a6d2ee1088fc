/*
 * Stores values in the saves table, each row carrying a kind number beside its value. The save
 * methods share one upsert, and the typed loads compare the kind before they touch the value.
 * Records travel as JSON text through Json::Write and Json::Read. The Database is held by
 * reference and must outlive the store.
 */
#include "engine/store/save_store.h"

#include "engine/core/log.h"
#include "engine/store/database.h"
#include "engine/store/json.h"

namespace hr {
namespace {
// The parameters are bound in the order key, kind, value. Both columns are replaced together, so
// the kind always describes the value beside it: after SaveInt and then SaveText on one key,
// LoadInt gives nothing.
constexpr std::string_view UPSERT =
    "INSERT INTO saves (key, kind, value) VALUES (?, ?, ?) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
}  // namespace

bool SaveStore::HasKey(std::string_view key) const {
    return db_.QueryRow("SELECT 1 FROM saves WHERE key = ?", {std::string(key)}).has_value();
}

bool SaveStore::SaveInt(std::string_view key, std::int64_t value) {
    return db_.Write(UPSERT, {std::string(key), static_cast<std::int64_t>(Kind::Int), value});
}

bool SaveStore::SaveText(std::string_view key, std::string_view value) {
    return db_.Write(UPSERT,
                     {std::string(key), static_cast<std::int64_t>(Kind::Text), std::string(value)});
}

bool SaveStore::SaveRecord(std::string_view key, const FlatRecord& record) {
    return db_.Write(
        UPSERT, {std::string(key), static_cast<std::int64_t>(Kind::Record), Json::Write(record)});
}

bool SaveStore::DeleteKey(std::string_view key) {
    return db_.Write("DELETE FROM saves WHERE key = ?", {std::string(key)});
}

std::optional<std::int64_t> SaveStore::LoadInt(std::string_view key) const {
    auto row = db_.QueryRow("SELECT kind, value FROM saves WHERE key = ?", {std::string(key)});
    // Comparing whole SqlValues checks type as well as number, so a NULL or text kind does not
    // match. The kind numbers are kept in the database; changing them in the enum would make
    // existing rows unreadable or misread.
    if (!row || row->size() != 2 || (*row)[0] != SqlValue(static_cast<std::int64_t>(Kind::Int))) {
        return std::nullopt;
    }
    const auto* v = std::get_if<std::int64_t>(&(*row)[1]);
    return v != nullptr ? std::optional<std::int64_t>(*v) : std::nullopt;
}

// Shared by LoadText and LoadRecord, which differ only in the kind they demand. Text saved with
// SaveText is refused by LoadRecord even when it is valid JSON.
std::optional<std::string> SaveStore::LoadString(std::string_view key, Kind kind) const {
    auto row = db_.QueryRow("SELECT kind, value FROM saves WHERE key = ?", {std::string(key)});
    if (!row || row->size() != 2 || (*row)[0] != SqlValue(static_cast<std::int64_t>(kind))) {
        return std::nullopt;
    }
    auto* v = std::get_if<std::string>(&(*row)[1]);
    return v != nullptr ? std::optional<std::string>(std::move(*v)) : std::nullopt;
}

std::optional<std::string> SaveStore::LoadText(std::string_view key) const {
    return LoadString(key, Kind::Text);
}

// Does not select the kind column, so the column's own type decides the conversion: an integer 42
// comes back as "42".
std::optional<std::string> SaveStore::LoadAsText(std::string_view key) const {
    auto row = db_.QueryRow("SELECT value FROM saves WHERE key = ?", {std::string(key)});
    if (!row || row->empty()) {
        return std::nullopt;
    }
    if (auto* text = std::get_if<std::string>(&(*row)[0])) {
        return std::move(*text);
    }
    if (const auto* number = std::get_if<std::int64_t>(&(*row)[0])) {
        return std::to_string(*number);
    }
    return std::string();  // NULL cannot be stored; an empty value is the nearest
}

std::optional<FlatRecord> SaveStore::LoadRecord(std::string_view key) const {
    auto text = LoadString(key, Kind::Record);
    if (!text) {
        return std::nullopt;
    }
    // This overload takes every field it can hold, so a float or nested value in the stored text
    // is dropped without an error.
    JsonReadResult result = Json::Read(*text);
    if (!result) {
        Log::Warning("saved record \"" + std::string(key) + "\" is unreadable: " + result.error);
        return std::nullopt;
    }
    return std::move(result.record);
}

}  // namespace hr
