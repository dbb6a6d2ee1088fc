#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace hr {

class Font;
struct Glyph;

// Where lines sit across the rectangle.
enum class HorizontalAlign { Left, Center, Right };
// Where the text block sits up and down the rectangle.
enum class VerticalAlign { Top, Middle, Bottom };

// Rich text inside the object's rectangle: inline icons (<sprite=N>), colour spans
// (<color=#RRGGBBAA>…</color>), wrapping at blanks, alignment, an outline and optional
// shrink-to-fit. Sizes are canvas units; the font size is the height from the lowest descender
// to the highest ascender. Blanks are kept as written (two blanks stay two).
//
// The label's colour is the colour of text outside spans; its alpha also fades spans, the
// outline and icons, so one colour tween fades the whole label. Laid-out quads are cached:
// an unchanged label costs no layout and no allocation per frame.
class Label final : public ComponentOf<Label, Graphic> {
public:
    // An empty, centred, wrapping label at size 36 in the default font.
    Label();
    // Copies the text and its look; the copy lays its text out afresh.
    Label(const Label& other);

    // Icons for <sprite=N> in every label: 0 the coin, 1 the ruby.
    static void SetDefaultSpriteSheet(std::vector<SpritePtr> sheet);
    // The icons <sprite=N> shows, by N.
    static const std::vector<SpritePtr>& DefaultSpriteSheet();

    // The text as written, tags included.
    const std::string& Text() const { return text_; }
    // Sets the text; an unchanged text costs nothing.
    void SetText(std::string_view text);
    // How the text is shown (say, in capitals) while Text() keeps it as written; it gets the
    // whole text, tags included. None shows the text as it is.
    using DisplayForm = std::function<std::string(std::string_view)>;
    // Sets how the text is shown; an empty form shows it as written.
    void SetDisplayForm(DisplayForm form);

    // The colour setter by value, beside the one by hex text below.
    using Graphic::SetColor;
    // "#RRGGBB" or "#RRGGBBAA"; false (and no change) when it is not a colour.
    bool SetColor(std::string_view hex);
    // Colour of the outline (RGBA, 0..1).
    glm::vec4 OutlineColor() const { return outlineColor_; }
    // Sets the outline colour.
    void SetOutlineColor(glm::vec4 color);
    // "#RRGGBB" or "#RRGGBBAA"; false (and no change) when it is not a colour.
    bool SetOutlineColor(std::string_view hex);
    // Outline thickness in canvas units; 0 draws none.
    float OutlineWidth() const { return outlineWidth_; }
    // Sets the outline thickness in canvas units.
    void SetOutlineWidth(float width);

    // The size asked for, in canvas units.
    float FontSize() const { return fontSize_; }
    // Sets the size asked for.
    void SetFontSize(float size);
    // Shrinks the text (down to `minSize`, up to `maxSize`) to fit the rectangle.
    void SetAutoSize(float minSize, float maxSize);
    // Goes back to FontSize() whatever the rectangle.
    void ClearAutoSize();
    // Whether shrink-to-fit is on.
    bool AutoSize() const { return autoSize_; }
    // The size actually used after shrink-to-fit (FontSize() without it).
    float AppliedFontSize();

    // Where lines sit across; Center by default.
    HorizontalAlign HorizontalAlignment() const { return hAlign_; }
    // Where the block sits up and down; Middle by default.
    VerticalAlign VerticalAlignment() const { return vAlign_; }
    // Sets both alignments.
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    // Whether long lines break at blanks to fit the width.
    bool Wrap() const { return wrap_; }
    // Turns wrapping on or off.
    void SetWrap(bool wrap);
    // Distance between baselines as a multiple of the font's line height.
    float LineSpacing() const { return lineSpacing_; }
    // Sets the baseline distance as a multiple of the line height.
    void SetLineSpacing(float factor);

    // Null until a font is set or the default font is found.
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    // Sets the font the text is laid out in.
    void SetFont(std::shared_ptr<Font> font);

    // The parsed text; runs outside colour spans carry the label's colour.
    const std::vector<TextRun>& Runs() const;
    // After layout in the current rectangle.
    int LineCount();
    // Width of the widest line and height of the text block, in canvas units.
    glm::vec2 TextSize();
    // Size of the text unwrapped at FontSize() (what it would need to fit on its lines).
    glm::vec2 PreferredSize();

protected:
    void BuildMesh(UiMesh& mesh, const UiRect& rect) override;
    glm::vec4 VertexTint() const override { return Tint(); }
    void OnColorChanged() override;
    bool MeshOutdated() const override;

private:
    struct Atom {
        const Glyph* glyph = nullptr;  // null for icons and line breaks
        int sprite = -1;
        bool newline = false;
        bool blank = false;
        bool breakAfter = false;  // a line may end after it (a slash: long paths wrap)
        bool tagColor = false;
        glm::vec4 color{1.0f};
        float advance = 0.0f;  // bake pixels
        float kern = 0.0f;     // with the atom before, bake pixels
    };
    struct Line {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        float width = 0.0f;  // canvas units, without trailing blanks
    };
    enum class Pass { Outline, Face, Icon };
    // What colours each quad of the mesh, so colour changes can recolour in place.
    struct QuadColor {
        Pass pass;
        std::uint32_t atom;
    };

    void MarkLayoutDirty();
    void Flatten();
    // Breaks atoms into lines at `size`; false when the text does not fit `box`.
    bool BreakLines(float size, glm::vec2 box, bool wrap, std::vector<Line>& lines) const;
    void Relayout(const UiRect& rect);
    void Emit(UiMesh& mesh, const UiRect& rect, Pass pass);
    glm::vec4 ColorOf(QuadColor q) const;
    bool DrawsOutline() const { return outlineWidth_ > 0.0f && outlineColor_.a > 0.0f; }
    // Recolours the built mesh; false when it must be rebuilt instead.
    bool Recolor();
    float BlockHeight(std::size_t lines, float size) const;

    std::string text_;
    DisplayForm displayForm_;
    std::shared_ptr<Font> font_;
    glm::vec4 outlineColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth_ = 0.0f;
    float fontSize_ = 36.0f;
    bool autoSize_ = false;
    float autoMin_ = 12.0f;
    float autoMax_ = 36.0f;
    HorizontalAlign hAlign_ = HorizontalAlign::Center;
    VerticalAlign vAlign_ = VerticalAlign::Middle;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;

    // Caches, rebuilt on change.
    mutable std::vector<TextRun> runs_;
    mutable bool runsDirty_ = true;
    mutable glm::vec4 runsColor_{1.0f};
    std::vector<Atom> atoms_;
    std::vector<Line> lines_;
    std::vector<Line> trial_;
    std::vector<QuadColor> quadColors_;
    std::vector<SpritePtr> sheet_;  // the icons the mesh points at, kept alive
    bool atomsDirty_ = true;
    bool layoutDirty_ = true;
    std::uint64_t sheetRevision_ = 0;
    glm::vec2 layoutSize_{-1.0f};
    float appliedSize_ = 36.0f;
};

}  // namespace hr
