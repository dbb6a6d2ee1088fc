/*
 * Turns the progress record into JSON text and back, and answers whether one record has progress
 * or holds something another lacks. ToJson copies the fields into a FlatRecord and writes it;
 * FromJson parses the text, then reads field by field and stops at the first bad one. The
 * comparisons work on the four best scores, the coins and the id lists, which SplitIdList cuts
 * apart. Nothing here keeps state between calls.
 */
#include "game/services/saved_data.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/store/json.h"

namespace hr {
namespace {
// FromJson hands these names to Json::Read. ToJson and the ReadText and ReadInt calls spell them
// again, so a renamed or added field must change in all three places.
constexpr std::array<std::string_view, 11> KEYS = {
    "TimeStamp",    "GameVersion",     "UserId",           "UserCoins",
    "TotalCoins",   "ActiveGameModes", "BestClassicScore", "BestFlipScore",
    "BestProScore", "BestTimerScore",  "SkinsOwned"};

// A missing key is not an error and gives 0. A value that is no integer, or one outside 32 bits
// such as 2147483648, fails and leaves `out` untouched.
bool ReadInt(const FlatRecord& r, std::string_view key, std::int32_t& out, std::string* error) {
    if (!r.Has(key)) {
        out = 0;
        return true;
    }
    const std::optional<std::int64_t> v = r.Int(key);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max()) {
        if (error != nullptr) {
            *error = std::string(key) + " is not a 32-bit integer";
        }
        return false;
    }
    // The range test above has to come first, since this cast would otherwise change a large value
    // silently.
    out = static_cast<std::int32_t>(*v);
    return true;
}

bool ReadText(const FlatRecord& r, std::string_view key, std::string& out, std::string* error) {
    if (!r.Has(key)) {
        out.clear();
        return true;
    }
    const std::optional<std::string> v = r.Text(key);
    if (!v) {
        if (error != nullptr) {
            *error = std::string(key) + " is not text";
        }
        return false;
    }
    out = *v;
    return true;
}
}  // namespace

std::string SavedData::ToJson() const {
    FlatRecord r;
    r.Set("TimeStamp", TimeStamp)
        .Set("GameVersion", GameVersion)
        .Set("UserId", UserId)
        .Set("UserCoins", UserCoins)
        .Set("TotalCoins", TotalCoins)
        .Set("ActiveGameModes", ActiveGameModes)
        .Set("BestClassicScore", BestClassicScore)
        .Set("BestFlipScore", BestFlipScore)
        .Set("BestProScore", BestProScore)
        .Set("BestTimerScore", BestTimerScore)
        .Set("SkinsOwned", SkinsOwned);
    return Json::Write(r);
}

std::optional<SavedData> SavedData::FromJson(std::string_view text, std::string* error) {
    JsonReadResult read = Json::Read(text, KEYS);
    if (!read) {
        if (error != nullptr) {
            *error = read.error;
        }
        return std::nullopt;
    }
    const FlatRecord& r = *read.record;
    SavedData d;
    // The chain stops at the first failing field, so `error` names that one, and the half-filled
    // record is dropped.
    if (!ReadText(r, "TimeStamp", d.TimeStamp, error) ||
        !ReadText(r, "GameVersion", d.GameVersion, error) ||
        !ReadText(r, "UserId", d.UserId, error) || !ReadInt(r, "UserCoins", d.UserCoins, error) ||
        !ReadInt(r, "TotalCoins", d.TotalCoins, error) ||
        !ReadText(r, "ActiveGameModes", d.ActiveGameModes, error) ||
        !ReadInt(r, "BestClassicScore", d.BestClassicScore, error) ||
        !ReadInt(r, "BestFlipScore", d.BestFlipScore, error) ||
        !ReadInt(r, "BestProScore", d.BestProScore, error) ||
        !ReadInt(r, "BestTimerScore", d.BestTimerScore, error) ||
        !ReadText(r, "SkinsOwned", d.SkinsOwned, error)) {
        return std::nullopt;
    }
    return d;
}

bool SavedData::HasWellFormedTimeStamp() const {
    // The layout adds up to 4+2+2+2+2+2+4 = 18 digits. Only length and digits are tested, so a
    // month of 13 still passes.
    if (TimeStamp.size() != 18) {
        return false;
    }
    for (char c : TimeStamp) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

namespace {
// An entry of `list` other than the default id "0" (or nothing) that `other` does not hold.
bool HasEntryBeyond(std::string_view list, std::string_view other) {
    // An empty list splits into one empty entry, hence the empty test. With "0|3|5" against "0|3",
    // entry "5" gives true.
    for (const std::string& entry : SplitIdList(list)) {
        if (!entry.empty() && entry != "0" && !IdListContains(other, entry)) {
            return true;
        }
    }
    return false;
}

std::array<std::int32_t, 4> Bests(const SavedData& d) {
    return {d.BestClassicScore, d.BestFlipScore, d.BestProScore, d.BestTimerScore};
}
}  // namespace

bool SavedData::HasProgress() const {
    const auto bests = Bests(*this);
    return UserCoins != 0 || TotalCoins != 0 ||
           std::any_of(bests.begin(), bests.end(), [](std::int32_t b) { return b != 0; }) ||
           HasEntryBeyond(SkinsOwned, "") || HasEntryBeyond(ActiveGameModes, "");
}

// Two records can each hold more than the other: 10 coins with a best of 5 against 3 coins with a
// best of 9 is true both ways. TotalCoins plays no part.
bool SavedData::HoldsMoreThan(const SavedData& other) const {
    const auto mine = Bests(*this);
    const auto theirs = Bests(other);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i] > theirs[i]) {
            return true;
        }
    }
    return UserCoins > other.UserCoins || HasEntryBeyond(SkinsOwned, other.SkinsOwned) ||
           HasEntryBeyond(ActiveGameModes, other.ActiveGameModes);
}

std::vector<std::string> SplitIdList(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = list.find('|', start);
        // With no bar left, npos as the length takes the rest of the text. "0|3" gives "0" and
        // "3", "0|" gives "0" and an empty entry.
        out.emplace_back(list.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return out;
}

bool IdListContains(std::string_view list, std::string_view id) {
    for (const std::string& entry : SplitIdList(list)) {
        if (entry == id) {
            return true;
        }
    }
    return false;
}

}  // namespace hr
