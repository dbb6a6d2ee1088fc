/*
 * Converts records to and from JSON text with nlohmann's ordered_json, a type the header does not
 * expose. Json::Write builds a document from the record's fields and dumps it. Both Json::Read
 * overloads go through ParseObject, which limits nesting, parses and insists on an object, and
 * then pass values through ToFieldValue before storing them in a record. A failure comes back as
 * error text with no record set. FlatRecord itself is a vector searched from the front, and its
 * setters look a key up before appending, so a key appears once.
 */
#include "engine/store/json.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace hr {

// A replaced field keeps its position but may change kind: setting text over an integer makes Int
// return nothing for that key from then on.
FlatRecord& FlatRecord::Set(std::string_view key, std::string value) {
    if (Field* f = Find(key)) {
        f->value = std::move(value);
    } else {
        fields_.push_back({std::string(key), std::move(value)});
    }
    return *this;
}

FlatRecord& FlatRecord::SetInt(std::string_view key, std::int64_t value) {
    if (Field* f = Find(key)) {
        f->value = value;
    } else {
        fields_.push_back({std::string(key), value});
    }
    return *this;
}

// Later fields move up and keep their relative order. An absent key removes nothing and gives
// false.
bool FlatRecord::Remove(std::string_view key) {
    return std::erase_if(fields_, [&](const Field& f) { return f.key == key; }) > 0;
}

namespace {
// The field's value when it holds that kind; nothing for an absent key or the other kind.
template <typename T>
std::optional<T> ValueOf(const FlatRecord::Field* f) {
    if (f == nullptr) {
        return std::nullopt;
    }
    if (const auto* v = std::get_if<T>(&f->value)) {
        return *v;
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> FlatRecord::Text(std::string_view key) const {
    return ValueOf<std::string>(Find(key));
}

std::optional<std::int64_t> FlatRecord::Int(std::string_view key) const {
    return ValueOf<std::int64_t>(Find(key));
}

std::string FlatRecord::TextOr(std::string_view key, std::string_view fallback) const {
    // Text already returns a copy, so it can be moved out here. An integer under the key also
    // yields the fallback.
    auto v = Text(key);
    return v ? std::move(*v) : std::string(fallback);
}

std::int64_t FlatRecord::IntOr(std::string_view key, std::int64_t fallback) const {
    return Int(key).value_or(fallback);
}

// Field order and value kind both count: a=1, b=2 differs from b=2, a=1, and the text "1" differs
// from the integer 1.
bool FlatRecord::operator==(const FlatRecord& other) const {
    if (fields_.size() != other.fields_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].key != other.fields_[i].key || fields_[i].value != other.fields_[i].value) {
            return false;
        }
    }
    return true;
}

const FlatRecord::Field* FlatRecord::Find(std::string_view key) const {
    for (const Field& f : fields_) {
        if (f.key == key) {
            return &f;
        }
    }
    return nullptr;
}

FlatRecord::Field* FlatRecord::Find(std::string_view key) {
    // std::as_const selects the const overload; without it this function would call itself
    // forever. The cast only takes off the const added here. The pointer is good until fields_
    // next grows or shrinks.
    return const_cast<Field*>(std::as_const(*this).Find(key));
}

namespace {

// Ordered so that reading keeps document order.
using json = nlohmann::ordered_json;

// The value as a record field, or nothing when it is not text, an integer or a boolean.
std::optional<FlatRecord::Value> ToFieldValue(const json& v) {
    if (v.is_string()) {
        return FlatRecord::Value(v.get<std::string>());
    }
    if (v.is_boolean()) {
        return FlatRecord::Value(static_cast<std::int64_t>(v.get<bool>() ? 1 : 0));
    }
    // Must come before the is_number_integer test, which is also true for unsigned numbers. The
    // parser stores 42 as unsigned and -42 as signed, so a value above the signed maximum, such as
    // 9223372036854775808, is caught here instead of wrapping to a negative number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return FlatRecord::Value(static_cast<std::int64_t>(u));
    }
    if (v.is_number_integer()) {
        return FlatRecord::Value(v.get<std::int64_t>());
    }
    // Reached by null, arrays, objects and floating-point numbers, including whole ones such as
    // 1.0.
    return std::nullopt;
}

// Parses without letting an exception escape; `error` says what went wrong.
std::optional<json> ParseObject(std::string_view text, std::string& error) {
    if (!Json::WithinDepth(text, Json::MAX_RECORD_DEPTH)) {
        error = "nested deeper than " + std::to_string(Json::MAX_RECORD_DEPTH) + " levels";
        return std::nullopt;
    }
    json doc;
    try {
        // Empty or malformed text throws here, and the exception's message becomes the caller's
        // error.
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = std::string("expected a JSON object, found ") + doc.type_name();
        return std::nullopt;
    }
    return doc;
}

}  // namespace

// For {"a":[1]} the count peaks at 2, so a limit of 1 refuses it and a limit of 2 accepts it.
// Bracket kinds are not matched against each other; malformed text can pass here and is left to
// the parser.
bool Json::WithinDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so \" does not end the
            // string, while in \\" the second backslash is used up and the quote does end it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 condition stops stray closing brackets from taking the count below
            // zero. Otherwise "]]" followed by nine "[" would count as 7 and pass a limit of 8.
            --depth;
        }
    }
    return true;
}

std::string Json::Write(const FlatRecord& record) {
    json doc = json::object();
    for (const FlatRecord::Field& f : record.Fields()) {
        if (const auto* s = std::get_if<std::string>(&f.value)) {
            doc[f.key] = *s;
        } else {
            doc[f.key] = std::get<std::int64_t>(f.value);
        }
    }
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

JsonReadResult Json::Read(std::string_view text) {
    JsonReadResult result;
    auto doc = ParseObject(text, result.error);
    if (!doc) {
        return result;
    }
    FlatRecord record;
    for (const auto& [key, value] : doc->items()) {
        if (auto v = ToFieldValue(value)) {
            if (auto* s = std::get_if<std::string>(&*v)) {
                record.Set(key, std::move(*s));
            } else {
                record.SetInt(key, std::get<std::int64_t>(*v));
            }
        }
    }
    result.record = std::move(record);
    return result;
}

// The record follows the order of `keys`, not of the document: {"b":1,"a":2} read with keys a, b
// gives a=2, b=1.
JsonReadResult Json::Read(std::string_view text, std::span<const std::string_view> keys) {
    JsonReadResult result;
    auto doc = ParseObject(text, result.error);
    if (!doc) {
        return result;
    }
    FlatRecord record;
    for (std::string_view key : keys) {
        auto it = doc->find(key);
        if (it == doc->end()) {
            continue;
        }
        auto v = ToFieldValue(*it);
        if (!v) {
            // A null counts as a wrong value, not as a missing key. Returning here drops the
            // fields gathered so far, because result.record is assigned only after the loop.
            result.error = "field \"" + std::string(key) + "\" is " + it->type_name() +
                           ", not text or an integer";
            return result;
        }
        if (auto* s = std::get_if<std::string>(&*v)) {
            record.Set(key, std::move(*s));
        } else {
            record.SetInt(key, std::get<std::int64_t>(*v));
        }
    }
    result.record = std::move(record);
    return result;
}

}  // namespace hr
