/*
 * Scans the text once from left to right, turning recognised tags into sprite runs or changes to a
 * stack of colours, and everything else into text runs. The top of the stack, or the base colour
 * when it is empty, colours the text that follows. A bracket that does not form a known tag goes
 * through the same path as ordinary text, so malformed markup loses no characters.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <charconv>
#include <utility>

namespace hr {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through and the
        // length stays the same.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

bool ParseColorValue(std::string_view value, glm::vec4& out) {
    value = Unquote(value);
    if (ParseHexColor(value, out)) {
        return true;
    }
    static constexpr std::array<std::pair<std::string_view, glm::vec4>, 8> NAMED = {{
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
        {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"yellow", {1.0f, 0.92f, 0.016f, 1.0f}},
        {"orange", {1.0f, 0.5f, 0.0f, 1.0f}},
        {"purple", {0.63f, 0.13f, 0.94f, 1.0f}},
    }};
    const std::string name = Lower(value);
    for (const auto& [n, c] : NAMED) {
        if (name == n) {
            out = c;
            return true;
        }
    }
    return false;
}

bool ParseIndex(std::string_view digits, int& out) {
    digits = Unquote(digits);
    // At most six characters, so the largest value, 999999, fits an int.
    if (digits.empty() || digits.size() > 6) {
        return false;
    }
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, out);
    // The end check rejects "12a" and the sign check rejects "-1", which from_chars itself
    // accepts. The output may already be overwritten when this returns false.
    return ec == std::errc() && ptr == end && out >= 0;
}

// Serves one parse: colours left open stay on the stack until the end of the text. The output
// vector is held by reference and must outlive the parser.
class Parser {
public:
    Parser(glm::vec4 base, std::vector<TextRun>& out) : base_(base), out_(out) {}

    void Run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                const std::size_t close = text.find('>', i + 1);
                // In "a < b <color=red>x" the first bracket pairs with the only '>', and " b
                // <color=red" is no tag. The text then runs up to the second '<', which is tried
                // afresh and opens the span.
                if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Plain text up to the next possible tag.
            std::size_t next = text.find('<', i + 1);
            if (next == std::string_view::npos) {
                next = text.size();
            }
            Append(text.substr(i, next - i));
            i = next;
        }
    }

private:
    bool Tag(std::string_view tag) {
        const std::string lower = Lower(tag);
        const std::string_view t = lower;
        int index = 0;
        if (t.starts_with("sprite=") && ParseIndex(t.substr(7), index)) {
            out_.push_back({TextRun::Kind::Sprite, {}, glm::vec4(1.0f), false, index});
            return true;
        }
        if (t.starts_with("sprite index=") && ParseIndex(t.substr(13), index)) {
            out_.push_back({TextRun::Kind::Sprite, {}, glm::vec4(1.0f), false, index});
            return true;
        }
        glm::vec4 color;
        // The value comes from the original tag; the offset holds because Lower keeps the length.
        if (t.starts_with("color=") && ParseColorValue(tag.substr(6), color)) {
            colors_.push_back(color);
            return true;
        }
        if (t == "/color" && !colors_.empty()) {
            colors_.pop_back();
            return true;
        }
        return false;
    }

    void Append(std::string_view piece) {
        const bool tagged = !colors_.empty();
        const glm::vec4 color = tagged ? colors_.back() : base_;
        if (!out_.empty()) {
            TextRun& last = out_.back();
            // tagColor is compared as well, so a span that happens to match the base colour stays
            // a separate run.
            if (last.kind == TextRun::Kind::Text && last.tagColor == tagged &&
                last.color == color) {
                last.text.append(piece);
                return;
            }
        }
        out_.push_back({TextRun::Kind::Text, std::string(piece), color, tagged, -1});
    }

    glm::vec4 base_;
    std::vector<TextRun>& out_;
    std::vector<glm::vec4> colors_;
};

}  // namespace

bool ParseHexColor(std::string_view text, glm::vec4& out) {
    if (text.empty() || text.front() != '#') {
        return false;
    }
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) {
        return false;
    }
    // Alpha stays 1 when only six digits are given: "#FF8000" becomes (1, 0.502, 0, 1). Filling a
    // local first keeps a bad digit from leaving out half written.
    glm::vec4 c(1.0f);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = c;
    return true;
}

void ParseRichText(std::string_view text, glm::vec4 baseColor, std::vector<TextRun>& out) {
    // Destroys the old runs before parsing, so text must not point into their strings.
    out.clear();
    Parser(baseColor, out).Run(text);
}

std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor) {
    std::vector<TextRun> runs;
    ParseRichText(text, baseColor, runs);
    return runs;
}

}  // namespace hr
