#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hr {

// A flat record: named text or integer fields in a fixed order. This is the shape of every
// small JSON document the game writes (save records, metadata headers), so callers never
// need the JSON library itself.
class FlatRecord {
public:
    // A field holds text or an integer.
    using Value = std::variant<std::string, std::int64_t>;
    // One named value.
    struct Field {
        // The field's name.
        std::string key;
        // The field's value.
        Value value;
    };

    // An empty record.
    FlatRecord() = default;

    // Replaces the value in place when the key exists, else appends it at the end.
    FlatRecord& Set(std::string_view key, std::string value);
    // As Set with a string.
    FlatRecord& Set(std::string_view key, std::string_view value) {
        return Set(key, std::string(value));
    }
    // As Set with a string.
    FlatRecord& Set(std::string_view key, const char* value) {
        return Set(key, std::string(value));
    }
    // Any integer, booleans as 0/1.
    template <std::integral T>
    FlatRecord& Set(std::string_view key, T value) {
        return SetInt(key, static_cast<std::int64_t>(value));
    }
    // Sets an integer field, in place or at the end.
    FlatRecord& SetInt(std::string_view key, std::int64_t value);
    // Drops the field; false when there was none.
    bool Remove(std::string_view key);

    // Whether the key exists, whatever it holds.
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // Nothing when the key is absent or holds the other kind of value.
    std::optional<std::string> Text(std::string_view key) const;
    // As Text, for an integer field.
    std::optional<std::int64_t> Int(std::string_view key) const;
    // The text field, or `fallback` when absent or not text.
    std::string TextOr(std::string_view key, std::string_view fallback) const;
    // The integer field, or `fallback` when absent or not an integer.
    std::int64_t IntOr(std::string_view key, std::int64_t fallback) const;

    // Every field in record order.
    const std::vector<Field>& Fields() const { return fields_; }
    // Number of fields.
    std::size_t Size() const { return fields_.size(); }
    // Whether there are no fields.
    bool Empty() const { return fields_.empty(); }

    // Same fields with the same values in the same order.
    bool operator==(const FlatRecord& other) const;

private:
    const Field* Find(std::string_view key) const;
    Field* Find(std::string_view key);

    std::vector<Field> fields_;
};

// Either a record or the reason the text was not one.
struct JsonReadResult {
    // The record read; empty on failure.
    std::optional<FlatRecord> record;
    // Why the text was not read; empty on success.
    std::string error;

    // Whether a record was read.
    bool Ok() const { return record.has_value(); }
    // As Ok().
    explicit operator bool() const { return Ok(); }
};

// Reads and writes FlatRecords as JSON text.
struct Json {
    // How deep a record's text may nest. A record is one flat object; the margin lets a reader
    // skip a nested value it does not know without refusing the whole record.
    static constexpr int MAX_RECORD_DEPTH = 8;

    // True when no array or object in `text` lies deeper than `maxDepth` (the outermost value
    // is depth 1). Counts brackets outside strings without parsing, so that a hostile file is
    // refused before any recursive code sees it.
    static bool WithinDepth(std::string_view text, int maxDepth);

    // Compact JSON with the fields in record order. Text is escaped as JSON requires; bytes that
    // are not valid UTF-8 are replaced with U+FFFD rather than failing the whole write.
    static std::string Write(const FlatRecord& record);

    // Reads a JSON object in any key order; text nested deeper than MAX_RECORD_DEPTH is an
    // error. Every text, integer or boolean (as 0/1) field is
    // kept in document order; fields of any other type are skipped.
    static JsonReadResult Read(std::string_view text);

    // Reads only `keys`, in that order; unknown fields are ignored, missing keys are simply
    // absent. A wanted key holding something other than text, an integer or a boolean is an
    // error, so a damaged value is not silently mistaken for "absent".
    static JsonReadResult Read(std::string_view text, std::span<const std::string_view> keys);
};

}  // namespace hr
