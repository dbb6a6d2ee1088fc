/*
 * Lays out text through Label and Font and checks the geometry that comes out: quad positions,
 * uvs, colours, line counts and font sizes. Placement is read from the world's draw list, where
 * BoundsOf tells glyphs from icons by texture; a single label's quads are read from Mesh(), four
 * vertices to a quad in drawing order, so tests index them by multiples of 4. The default sprite
 * sheet is shared by all labels, so the fixture sets it before each test and clears it afterwards.
 * The atlas test loads its own font because it needs one whose pixels have not been drawn yet.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace hr::test {
namespace {

// Starts inside out, so the first point sets both corners. If nothing was drawn it stays that way
// with quads at 0, so check quads before using the bounds.
struct Box {
    glm::vec2 lo{std::numeric_limits<float>::max()};
    // lowest() and not min(), which for a float is the smallest positive value.
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    int quads = 0;
};

// Bounds of what the list draws with one texture.
Box BoundsOf(const UiDrawList& list, const Texture2D* texture) {
    Box b;
    for (const UiDrawCommand& cmd : list.commands) {
        if (cmd.texture != texture) {
            continue;
        }
        for (std::uint32_t i = 0; i < cmd.indexCount; ++i) {
            // Goes through the indices, so only vertices this command really draws count towards
            // the box.
            const glm::vec2 p = list.vertices[list.indices[cmd.firstIndex + i]].position;
            b.lo = glm::min(b.lo, p);
            b.hi = glm::max(b.hi, p);
        }
        // Two triangles make a quad, hence six indices.
        b.quads += static_cast<int>(cmd.indexCount / 6);
    }
    return b;
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so the tests can use
        // Font::Default() without a check.
        ASSERT_NE(Font::Default(), nullptr) << "the UI font must be installed for these tests";
        Label::SetDefaultSpriteSheet(PlaceholderSheet());
    }
    void TearDown() override { Label::SetDefaultSpriteSheet({}); }

    // Takes a canvas position, while Make wants an offset from the canvas centre at (360, 640);
    // the default therefore becomes (0, 0).
    Label& MakeLabel(const std::string& text, glm::vec2 size, glm::vec2 at = {360.0f, 640.0f}) {
        GameObject& go = w.Make("Label", at - glm::vec2(360.0f, 640.0f), size);
        Label& label = go.AddComponent<Label>();
        label.SetText(text);
        return label;
    }
    const Texture2D* Atlas() const { return Font::Default()->Atlas().get(); }
    // Reads the first sprite, so it must not be called once a test has set an empty sheet.
    const Texture2D* Sheet() const { return Label::DefaultSpriteSheet()[0]->texture.get(); }

    UiWorld w;
};

TEST_F(LabelTest, IconAndGlyphsSitInsideTheRectInReadingOrder) {
    Label& label = MakeLabel("<sprite=0> 12", {300.0f, 80.0f});
    label.SetFontSize(40.0f);
    const UiDrawList& list = w.Draw();
    const Box icon = BoundsOf(list, Sheet());
    const Box glyphs = BoundsOf(list, Atlas());
    ASSERT_EQ(icon.quads, 1);
    EXPECT_EQ(glyphs.quads, 2);  // '1' and '2'; the blank draws nothing
    // The icon is one font size tall, square like its sprite, left of the digits.
    EXPECT_NEAR(icon.hi.y - icon.lo.y, 40.0f, 0.01f);
    EXPECT_NEAR(icon.hi.x - icon.lo.x, 40.0f, 0.01f);
    EXPECT_LT(icon.hi.x, glyphs.lo.x);
    // Centred in the 300 x 80 rect around (360, 640).
    const float left = icon.lo.x - 210.0f;
    // The rect spans x 210 to 510. The two gaps are compared loosely, because a glyph's quad need
    // not fill the width the layout gives it.
    const float right = 510.0f - glyphs.hi.x;
    EXPECT_NEAR(left, right, 6.0f);
    EXPECT_GT(icon.lo.y, 600.0f);
    EXPECT_LT(icon.hi.y, 680.0f);
    // The icon samples the coin (left half of the sheet), not the ruby.
    for (const UiDrawCommand& cmd : list.commands) {
        // The texture test sits in the loop condition, so commands for the glyphs run no
        // iterations.
        for (std::uint32_t i = 0; cmd.texture == Sheet() && i < cmd.indexCount; ++i) {
            EXPECT_LE(list.vertices[list.indices[cmd.firstIndex + i]].uv.x, 0.5f + 1e-6f);
        }
    }
}

TEST_F(LabelTest, BlanksAreKeptAndUnknownCodePointsShowAsQuestionMarks) {
    const Font& font = *Font::Default();
    const float space = font.MeasureWidth(" ", 50.0f);
    Label& one = MakeLabel("A B", {600.0f, 100.0f});
    Label& two = MakeLabel("A  B", {600.0f, 100.0f});
    one.SetFontSize(50.0f);
    two.SetFontSize(50.0f);
    // Everything but the second blank is the same in both texts, so the widths differ by exactly
    // one space.
    EXPECT_NEAR(two.TextSize().x - one.TextSize().x, space, 0.01f);

    // Three UTF-8 bytes but one code point: E4 gives 4, B8 gives 38 and AD gives 2D, which join to
    // 4E2D. It must show as one quad, not three.
    Label& unknown = MakeLabel("\xE4\xB8\xAD", {600.0f, 100.0f});  // a CJK character
    Label& question = MakeLabel("?", {600.0f, 100.0f});
    unknown.SetFontSize(50.0f);
    question.SetFontSize(50.0f);
    // Guards the premise: a font that had this glyph would not fall back to the question mark.
    ASSERT_FALSE(font.HasGlyph(0x4E2D));
    const UiMesh& a = unknown.Mesh();
    const UiMesh& b = question.Mesh();
    ASSERT_EQ(a.vertices.size(), 4u);
    ASSERT_EQ(b.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Equal uvs mean that both labels sample the same box of the atlas.
        EXPECT_EQ(a.vertices[i].uv, b.vertices[i].uv);
    }
}

TEST_F(LabelTest, ADisplayFormChangesWhatIsShownNotTheText) {
    Label& shown = MakeLabel("ab <sprite=0>", {600.0f, 100.0f});
    Label& same = MakeLabel("AB <sprite=0>", {600.0f, 100.0f});
    shown.SetDisplayForm([](std::string_view t) {
        // A string_view cannot be written through, so the form edits a copy. It relies on the text
        // having at least two characters.
        std::string out(t);
        out[0] = 'A';
        out[1] = 'B';
        return out;
    });
    EXPECT_EQ(shown.Text(), "ab <sprite=0>");
    const UiMesh& a = shown.Mesh();
    const UiMesh& b = same.Mesh();
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_EQ(a.vertices[i].uv, b.vertices[i].uv) << i;
    }
    // An empty function turns the form off. The label must lay out again, so that its first glyph
    // is 'a' while b still holds 'A'.
    shown.SetDisplayForm({});
    EXPECT_NE(shown.Mesh().vertices[0].uv, b.vertices[0].uv) << "without it, the text as written";
}

TEST(FontTest, TheAtlasIsOneChannelDrawnOnFirstUseWithEveryGlyphInsideItsBox) {
    const auto path = Font::FindSystemFont(Font::DEFAULT_FILE);
    ASSERT_TRUE(path.has_value());
    const auto font = Font::Load(*path, 40.0f);
    ASSERT_NE(font, nullptr);
    const Texture2D& atlas = *font->Atlas();
    EXPECT_EQ(atlas.Format(), TextureFormat::Alpha8);
    // Glyph boxes are known before any pixel is drawn, and measuring text must not trigger the
    // drawing either.
    EXPECT_FALSE(atlas.Painted()) << "laying out text needs no glyph pixels";
    EXPECT_GT(font->MeasureWidth("Highrise", 40.0f), 0.0f);
    EXPECT_FALSE(atlas.Painted());

    const int w = atlas.Width();
    const int h = atlas.Height();
    int checked = 0;
    for (char32_t c = 33; c < 127; ++c) {
        const Glyph& g = font->GetGlyph(c);
        ASSERT_TRUE(g.visible) << static_cast<char>(c);
        // uv holds the low corner in x and y and the high corner in z and w, as fractions of the
        // atlas. Rounding matters: a product just under a whole number would otherwise be cut to
        // the pixel before.
        const int x0 = static_cast<int>(std::lround(g.uv.x * w));
        const int y0 = static_cast<int>(std::lround(g.uv.y * h));
        const int x1 = static_cast<int>(std::lround(g.uv.z * w));
        const int y1 = static_cast<int>(std::lround(g.uv.w * h));
        int inked = 0;
        int outside = 0;
        // The box includes x0 and y0 but not x1 and y1, so this range covers it and a border one
        // pixel wide on each side. Ink in that border would bleed into a neighbour's box or be cut
        // off.
        for (int y = y0 - 1; y <= y1; ++y) {
            for (int x = x0 - 1; x <= x1; ++x) {
                const bool inBox = x >= x0 && x < x1 && y >= y0 && y < y1;
                const int a = atlas.GetPixel(x, y).a;
                (inBox ? inked : outside) += a > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 0) << static_cast<char>(c) << " has pixels in its box";
        EXPECT_EQ(outside, 0) << static_cast<char>(c) << " spills out of its box";
        ++checked;
    }
    EXPECT_TRUE(atlas.Painted());
    // 33 to 126 are the printable ASCII characters without the blank: 127 - 33 = 94.
    EXPECT_EQ(checked, 94);

    // Cut to what the glyphs fill: the lowest of them sits just above the bottom margin.
    int lowest = h;
    // Goes beyond ASCII, since accented letters may sit lower in the atlas; not every code up to
    // 255 need have a glyph, so HasGlyph is asked first.
    for (char32_t c = 33; c < 256; ++c) {
        if (font->HasGlyph(c) && font->GetGlyph(c).visible) {
            lowest = std::min(lowest, static_cast<int>(std::lround(font->GetGlyph(c).uv.y * h)));
        }
    }
    // At least one row must stay free at the bottom, which the border scan above reads as y0 - 1.
    EXPECT_GE(lowest, 1);
    EXPECT_LE(lowest, 4) << "no blank rows kept under the last glyphs of a " << h << "-row atlas";
}

TEST_F(LabelTest, WrapsAtBlanksAndBreaksWordsLongerThanALine) {
    Label& label = MakeLabel("one two three four five six", {200.0f, 400.0f});
    label.SetFontSize(40.0f);
    EXPECT_GT(label.LineCount(), 2);
    EXPECT_LE(label.TextSize().x, 200.0f + 0.01f);

    // No blank to wrap at, so the word itself has to be broken to stay within 200.
    label.SetText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(label.LineCount(), 1);
    EXPECT_LE(label.TextSize().x, 200.0f + 0.01f);

    label.SetWrap(false);
    EXPECT_EQ(label.LineCount(), 1);
    EXPECT_GT(label.TextSize().x, 200.0f);

    // Wrapping is off here, yet written line breaks still count, and the one at the end opens an
    // empty third line.
    label.SetText("a\nb\n");
    EXPECT_EQ(label.LineCount(), 3);

    // A long path may end a line after any slash, as after a blank, rather than shrinking the
    // whole text until it fits on one line.
    Label& path =
        MakeLabel("kept as /home/player/.local/share/highrise/cloud/x.bad", {200.0f, 400.0f});
    path.SetAutoSize(10.0f, 40.0f);
    Label& spaced =
        MakeLabel("kept as /home/ player/ .local/ share/ highrise/ cloud/ x.bad", {200.0f, 400.0f});
    // The blanks stand where the slashes allow a break, so both texts should shrink about equally.
    // They add a little width, hence the 10 percent tolerance.
    spaced.SetAutoSize(10.0f, 40.0f);
    EXPECT_GT(path.LineCount(), 2);
    EXPECT_NEAR(path.AppliedFontSize(), spaced.AppliedFontSize(), 0.1f * spaced.AppliedFontSize());
    EXPECT_LE(path.TextSize().x, 200.0f + 0.01f);
}

TEST_F(LabelTest, AutoSizeShrinksToFitBetweenItsLimits) {
    Label& label = MakeLabel("HIGHRISE TOWER BUILDER", {240.0f, 60.0f});
    label.SetAutoSize(10.0f, 80.0f);
    const float size = label.AppliedFontSize();
    EXPECT_LT(size, 80.0f);
    EXPECT_GE(size, 10.0f);
    const glm::vec2 used = label.TextSize();
    EXPECT_LE(used.x, 240.0f + 0.01f);
    EXPECT_LE(used.y, 60.0f + 0.01f);
    // Not needlessly small: a little larger would not fit.
    Label& bigger = MakeLabel("HIGHRISE TOWER BUILDER", {240.0f, 60.0f});
    // Either limit may be the one that binds, so overflowing one of them is enough.
    bigger.SetFontSize(size * 1.05f);
    EXPECT_TRUE(bigger.TextSize().y > 60.0f || bigger.TextSize().x > 240.0f);

    // Short text is only held back by the height.
    label.SetText("OK");
    // One line is as tall as its font size, so the 60-unit rect stops the growth at 60, below the
    // limit of 80.
    EXPECT_NEAR(label.AppliedFontSize(), 60.0f, 0.1f);
    label.SetAutoSize(10.0f, 50.0f);
    EXPECT_FLOAT_EQ(label.AppliedFontSize(), 50.0f);

    // What cannot fit at all stops at the minimum.
    label.SetText(std::string(400, 'W'));
    // At size 10 the rect holds six lines of 240 units, which leaves 3.6 units for each of the 400
    // letters, far too little for a W.
    EXPECT_FLOAT_EQ(label.AppliedFontSize(), 10.0f);

    label.ClearAutoSize();
    EXPECT_FLOAT_EQ(label.AppliedFontSize(), label.FontSize());
}

TEST_F(LabelTest, AlignmentPlacesTheBlockInItsRect) {
    Label& label = MakeLabel("Hi", {400.0f, 200.0f});  // x 160..560, y 540..740
    label.SetFontSize(40.0f);
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
        float x;  // expected centre of the glyphs
        float y;
    };
    const float half = 0.5f * label.TextSize().x;
    // A line is 40 tall, so its centre lies 20 inside the edge it is aligned to: 740 - 20 = 720 at
    // the top and 540 + 20 = 560 at the bottom.
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 160.0f + half, 720.0f},
        {HorizontalAlign::Center, VerticalAlign::Middle, 360.0f, 640.0f},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 560.0f - half, 560.0f},
    };
    for (const Case& c : cases) {
        label.SetAlignment(c.h, c.v);
        const Box b = BoundsOf(w.Draw(), Atlas());
        EXPECT_NEAR(0.5f * (b.lo.x + b.hi.x), c.x, 4.0f);
        // Looser than the check on x, because letters do not fill their line evenly above and
        // below its middle.
        EXPECT_NEAR(0.5f * (b.lo.y + b.hi.y), c.y, 12.0f);
        EXPECT_GE(b.lo.x, 160.0f - 4.0f);
        EXPECT_LE(b.hi.x, 560.0f + 4.0f);
        EXPECT_GE(b.lo.y, 540.0f);
        EXPECT_LE(b.hi.y, 740.0f);
    }
}

TEST_F(LabelTest, OutlineDrawsEightCopiesUnderTheFace) {
    Label& label = MakeLabel("AB", {400.0f, 100.0f});
    label.SetOutlineColor(std::string_view("#102030FF"));
    label.SetOutlineWidth(3.0f);
    const UiMesh& mesh = label.Mesh();
    // Two letters with eight copies each, then the two faces: 18 quads, 72 vertices. The faces
    // come last so that they are drawn over the outline.
    ASSERT_EQ(mesh.vertices.size(), (2u * 8u + 2u) * 4u);
    const glm::vec4 outline(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
    for (std::size_t i = 0; i < 16u * 4u; ++i) {
        EXPECT_EQ(mesh.vertices[i].color, outline);
    }
    for (std::size_t i = 16u * 4u; i < mesh.vertices.size(); ++i) {
        EXPECT_EQ(mesh.vertices[i].color, glm::vec4(1.0f));
    }
    // Offsets reach the outline width in each direction.
    const float faceLeft = mesh.vertices[16 * 4].position.x;
    float minLeft = faceLeft;
    // Among the first eight quads one must lie the full 3 units to the left of the first face.
    for (std::size_t q = 0; q < 8; ++q) {
        minLeft = std::min(minLeft, mesh.vertices[q * 4].position.x);
    }
    EXPECT_NEAR(faceLeft - minLeft, 3.0f, 1e-3f);

    // Recoloured in place; a transparent outline is not drawn at all.
    label.SetOutlineColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(label.Mesh().vertices[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(label.Mesh().vertices[16 * 4].color, glm::vec4(1.0f));
    label.SetOutlineColor(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(label.Mesh().vertices.size(), 2u * 4u);
}

TEST_F(LabelTest, ColourAppliesOutsideSpansAndItsAlphaFadesEverything) {
    Label& label = MakeLabel("a<color=#FF0000>b</color><sprite=1>", {400.0f, 100.0f});
    // The last two digits are the alpha: 80 in hex is 128, so 128 / 255, about half.
    ASSERT_TRUE(label.SetColor(std::string_view("#00FF0080")));
    EXPECT_FALSE(label.SetColor(std::string_view("green")));  // hex only; keeps the colour
    const float alpha = 128.0f / 255.0f;
    const UiMesh& mesh = label.Mesh();
    ASSERT_EQ(mesh.vertices.size(), 12u);  // a, b, then the icon
    EXPECT_EQ(mesh.vertices[0].color, glm::vec4(0.0f, 1.0f, 0.0f, alpha));
    // The span gives its own red, but the label's alpha still multiplies it: 1 x 128 / 255.
    EXPECT_EQ(mesh.vertices[4].color, glm::vec4(1.0f, 0.0f, 0.0f, alpha));
    // An icon takes only the alpha and is not tinted green.
    EXPECT_EQ(mesh.vertices[8].color, glm::vec4(1.0f, 1.0f, 1.0f, alpha));
    const std::vector<TextRun>& runs = label.Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].color, glm::vec4(0.0f, 1.0f, 0.0f, alpha));
    // A run keeps the span's colour as written; the fade appears only in the mesh.
    EXPECT_EQ(runs[1].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(runs[2].sprite, 1);

    // A colour change recolours without moving anything.
    const glm::vec2 before = mesh.vertices[0].position;
    // before is a copy, so it still holds the old position if this call leads to the mesh being
    // rewritten.
    label.SetColor(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(label.Mesh().vertices[0].color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(label.Mesh().vertices[0].position, before);
    EXPECT_EQ(label.Runs()[0].color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(LabelTest, ReplacingTheSpriteSheetRelaysOutIcons) {
    Label& label = MakeLabel("<sprite=0>", {400.0f, 100.0f});
    label.SetFontSize(20.0f);
    EXPECT_EQ(label.Mesh().vertices.size(), 4u);
    // A wide coin: twice as wide as tall.
    auto sheet = PlaceholderSheet();
    sheet[0]->rect = {0.0f, 0.0f, 32.0f, 16.0f};
    // The label itself is not touched, so its next Mesh() has to notice the new sheet by itself.
    Label::SetDefaultSpriteSheet(sheet);
    const UiMesh& mesh = label.Mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // The icon is as tall as the font size, 20, and keeps its sprite's 32 to 16 shape, so it is 40
    // wide.
    EXPECT_NEAR(mesh.boundsMax.x - mesh.boundsMin.x, 40.0f, 1e-3f);
    EXPECT_EQ(mesh.segments[0].texture, sheet[0]->texture.get());
    Label::SetDefaultSpriteSheet({});
    EXPECT_TRUE(label.Mesh().Empty());  // no sheet: room kept, nothing drawn
}

}  // namespace
}  // namespace hr::test
