#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

// The player's progress record. Its JSON form (keys in declaration order, compact) is both the
// local copy in the save store and the body of the cloud saved game.
struct SavedData {
    std::string TimeStamp;        // "yyyyMMddHHmmssffff", device-local time of the last change
    std::string GameVersion;      // version that made the record
    std::string UserId;           // "Player" locally; the display name in the cloud copy
    std::int32_t UserCoins = 0;   // the coin balance
    std::int32_t TotalCoins = 0;  // kept in the record, never changed
    std::string ActiveGameModes;  // unlocked mode ids joined by "|", first "0"
    // Floors of the highest Classic run so far; 0 before the first.
    std::int32_t BestClassicScore = 0;
    // Likewise for Flip.
    std::int32_t BestFlipScore = 0;
    // Likewise for Pro.
    std::int32_t BestProScore = 0;
    // Likewise for Timer.
    std::int32_t BestTimerScore = 0;
    std::string SkinsOwned;  // owned skin ids joined by "|", first "0"

    // The compact JSON form, keys in declaration order.
    std::string ToJson() const;
    // Any key order, unknown keys ignored, missing keys left empty. Nothing (with `error` set)
    // when the text is not a JSON object or a field has the wrong kind of value.
    static std::optional<SavedData> FromJson(std::string_view text, std::string* error = nullptr);
    // A time stamp of exactly 18 digits, as the cloud merge compares them.
    bool HasWellFormedTimeStamp() const;
    // Anything beyond a fresh install's values: coins, a best score, or a skin or mode besides
    // the default ones.
    bool HasProgress() const;
    // Something `other` lacks: more coins, a higher best in any mode, or a skin or mode that
    // `other` does not list.
    bool HoldsMoreThan(const SavedData& other) const;
};

// Splits an id list at every "|".
std::vector<std::string> SplitIdList(std::string_view list);
// True when one whole entry of the list equals `id` (so "12" does not match "1").
bool IdListContains(std::string_view list, std::string_view id);

}  // namespace hr
