#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hr {

// Names that become file or folder names (saved games, leaderboards, achievements): letters,
// digits, space, '_', '.', '-'; at most 100 bytes; no leading dot and no "..". Such a name can
// never reach outside its folder.
class SafeName {
public:
    // Longest name allowed, in bytes.
    static constexpr std::size_t MAX_LENGTH = 100;

    // Whether the name may be used as it is.
    static bool IsValid(std::string_view name) { return Problem(name).empty(); }
    // Why the name is refused, or empty when it is fine.
    static std::string Problem(std::string_view name);
};

}  // namespace hr
