#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace hr {

// A piece of rich text: plain text in one colour, or an inline icon from a sprite sheet.
struct TextRun {
    // Text in one colour, or an icon.
    enum class Kind { Text, Sprite };
    // Which of the two this run is.
    Kind kind = Kind::Text;
    std::string text;       // UTF-8 (text runs)
    glm::vec4 color{1.0f};  // text runs
    bool tagColor = false;  // the colour comes from a <color> span, not the label
    int sprite = -1;        // sprite runs: index into the sheet

    // Same kind, text, colour and icon.
    bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs. Known tags (case-insensitive): <sprite=N>, <sprite index=N>,
// <color=#RRGGBB>, <color=#RRGGBBAA> (also quoted, or a few names like red) closed by
// </color>; spans nest. Anything else in angle brackets, including a stray </color>, is
// kept as plain text. Blanks are kept as written. Adjacent text of one colour is merged.
void ParseRichText(std::string_view text, glm::vec4 baseColor, std::vector<TextRun>& out);
// As above, returning the runs.
std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor);

// "#RRGGBB" or "#RRGGBBAA" (hex, either case) to 0..1 colour; false leaves `out` alone.
bool ParseHexColor(std::string_view text, glm::vec4& out);

}  // namespace hr
