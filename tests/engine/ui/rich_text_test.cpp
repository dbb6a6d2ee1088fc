/*
 * Table-driven checks of how marked-up strings split into text and sprite runs, how hex colours
 * are read and how UTF-8 bytes become code points. The run cases compare whole vectors of TextRun,
 * so the small builders fill in each field and the printer makes a mismatch readable. Rejected
 * input matters as much as accepted input here: bad tags must survive as plain text, bad colours
 * must leave the output alone, and bad bytes must turn into replacement characters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"

namespace hr {

// gtest finds this through argument-dependent lookup, which ignores the unnamed namespace below.
// Moved in there it would still compile, but failures would no longer print runs in this form.
void PrintTo(const TextRun& r, std::ostream* os) {
    if (r.kind == TextRun::Kind::Sprite) {
        *os << "{sprite " << r.sprite << "}";
    } else {
        *os << "{\"" << r.text << "\" " << r.color.r << "," << r.color.g << "," << r.color.b << ","
            << r.color.a << (r.tagColor ? " tag" : "") << "}";
    }
}

namespace {

const glm::vec4 BASE(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 RED(1.0f, 0.0f, 0.0f, 1.0f);
// The byte 0x80 is 128, so the alpha of "#00FF0080" must be exactly 128/255 for the comparison to
// hold.
const glm::vec4 HALF_GREEN(0.0f, 1.0f, 0.0f, 128.0f / 255.0f);

TextRun Text(std::string text, glm::vec4 color = BASE, bool tag = false) {
    return {TextRun::Kind::Text, std::move(text), color, tag, -1};
}
TextRun Icon(int index) {
    return {TextRun::Kind::Sprite, {}, glm::vec4(1.0f), false, index};
}

struct RunCase {
    const char* input;
    std::vector<TextRun> runs;
};

TEST(RichText, ParsesTheGamesTexts) {
    // Colours nest: after the inner close tag "c" is half green again, not the base colour. A
    // colour left open lasts to the end of the string, and rejected tags join the text around them
    // in one run instead of splitting it.
    const std::vector<RunCase> cases = {
        {"<sprite=0> 12", {Icon(0), Text(" 12")}},
        {"YOU GOT  <sprite=0>5 !", {Text("YOU GOT  "), Icon(0), Text("5 !")}},
        {"<sprite=1><sprite=0>", {Icon(1), Icon(0)}},
        {"<SPRITE index=12>x", {Icon(12), Text("x")}},
        {"best <color=#FF0000FF>42</color> ok",
         {Text("best "), Text("42", RED, true), Text(" ok")}},
        {"<color=#00FF0080>a<color=#FF0000>b</color>c</color>d",
         {Text("a", HALF_GREEN, true), Text("b", RED, true), Text("c", HALF_GREEN, true),
          Text("d")}},
        {"<color=\"#FF0000\">q</color>", {Text("q", RED, true)}},
        {"<color=red>r</color>", {Text("r", RED, true)}},
        // Tags it does not know, and malformed ones, are text.
        {"<b>bold</b>", {Text("<b>bold</b>")}},
        {"a </color> b", {Text("a </color> b")}},
        {"<sprite=x> <sprite=> <sprite=-1>", {Text("<sprite=x> <sprite=> <sprite=-1>")}},
        {"<color=#12345>z", {Text("<color=#12345>z")}},
        {"1 < 2 > 0", {Text("1 < 2 > 0")}},
        {"<<sprite=0>", {Text("<"), Icon(0)}},
        {"open <color=#FF0000>end", {Text("open "), Text("end", RED, true)}},
        {"", {}},
    };
    for (const RunCase& c : cases) {
        EXPECT_EQ(ParseRichText(c.input, BASE), c.runs) << "input: " << c.input;
    }
}

TEST(RichText, HexColours) {
    glm::vec4 c(0.5f);
    EXPECT_TRUE(ParseHexColor("#ff8000", c));
    EXPECT_EQ(c, glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_TRUE(ParseHexColor("#00000000", c));
    EXPECT_EQ(c, glm::vec4(0.0f));
    // Digit counts of 4, 5 and 10 fail, as do a missing hash and a non-hex letter.
    for (const char* bad : {"", "#", "ff8000", "#ff80", "#ff800", "#gg8000", "#ff8000ff00"}) {
        glm::vec4 keep(0.25f);
        EXPECT_FALSE(ParseHexColor(bad, keep)) << bad;
        EXPECT_EQ(keep, glm::vec4(0.25f)) << bad;
    }
}

TEST(Utf8, DecodesAndFlagsMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<char32_t> codePoints;
    };
    const std::vector<Case> cases = {
        {"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {U'A', 0xE9, 0x20AC, 0x1F600}},
        {"\xC3", {0xFFFD}},                          // cut short
        {"\xC3(", {0xFFFD, U'('}},                   // bad continuation
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xFF", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // NextCodePoint moves pos itself. The surrogate case shows the step after an error: three
        // bad bytes give three replacements, so one byte is consumed at a time.
        for (std::size_t pos = 0; pos < c.text.size();) {
            got.push_back(NextCodePoint(c.text, pos));
        }
        EXPECT_EQ(got, c.codePoints);
    }
}

}  // namespace
}  // namespace hr
