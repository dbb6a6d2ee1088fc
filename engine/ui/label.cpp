/*
 * Turns a string with rich-text tags into textured quads in stages, each cached behind its own
 * dirty flag. Runs() parses the text, Flatten() turns the runs into atoms measured in bake pixels,
 * BreakLines() groups the atoms into lines, and Emit() places quads for them in the mesh. Setters
 * mark the earliest stage they affect, and the work waits until BuildMesh() or a size query needs
 * it. Colour changes try to skip all this: quadColors_ records what each quad shows, in mesh
 * order, so Recolor() can rewrite the vertices in place. The default sprite sheet is shared by all
 * labels, and a revision number tells them when it was replaced.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <limits>

#include "engine/ui/font.h"

namespace hr {
namespace {

// A function-local static is built on first use, so a call during another file's static
// initialisation still finds a constructed vector.
std::vector<SpritePtr>& SheetStorage() {
    static std::vector<SpritePtr> sheet;
    return sheet;
}
std::uint64_t g_sheetRevision = 1;

constexpr float INF = std::numeric_limits<float>::infinity();
// Absorbs float rounding, in local units: a line of 100.0005 still fits a box of 100, while one of
// 100.002 does not.
constexpr float FIT_SLACK = 1e-3f;
// Each step halves the range, so sizes 10 to 50 are narrowed to 40 / 4096, about 0.01.
constexpr int AUTO_SIZE_STEPS = 12;

// The eight directions the outline is drawn in, unit length.
constexpr float DIAG = 0.70710678f;
constexpr glm::vec2 OUTLINE_DIRS[8] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f},  {0.0f, -1.0f},
                                       {DIAG, DIAG}, {-DIAG, DIAG}, {DIAG, -DIAG}, {-DIAG, -DIAG}};

}  // namespace

void Label::SetDefaultSpriteSheet(std::vector<SpritePtr> sheet) {
    SheetStorage() = std::move(sheet);
    // Labels built against the previous sheet now differ from this number, so MeshOutdated()
    // reports them.
    ++g_sheetRevision;
}

const std::vector<SpritePtr>& Label::DefaultSpriteSheet() {
    return SheetStorage();
}

Label::Label() : font_(Font::Default()) {}

// Copies the settings but not the runs, atoms, lines or quad records, which the copy works out for
// itself. appliedSize_ starts at the set font size until the first layout.
Label::Label(const Label& other)
    : ComponentOf<Label, Graphic>(other),
      text_(other.text_),
      displayForm_(other.displayForm_),
      font_(other.font_),
      outlineColor_(other.outlineColor_),
      outlineWidth_(other.outlineWidth_),
      fontSize_(other.fontSize_),
      autoSize_(other.autoSize_),
      autoMin_(other.autoMin_),
      autoMax_(other.autoMax_),
      hAlign_(other.hAlign_),
      vAlign_(other.vAlign_),
      wrap_(other.wrap_),
      lineSpacing_(other.lineSpacing_),
      appliedSize_(other.fontSize_) {}

// Both flags are needed: MarkDirty() gets the mesh rebuilt, and layoutDirty_ makes that rebuild
// break the lines again instead of reusing them.
void Label::MarkLayoutDirty() {
    layoutDirty_ = true;
    MarkDirty();
}

void Label::SetText(std::string_view text) {
    if (text == text_) {
        return;
    }
    text_.assign(text);
    runsDirty_ = true;
    atomsDirty_ = true;
    MarkLayoutDirty();
}

// The form runs only when the runs are parsed again, not on each draw, so a form whose result
// depends on outside state must be set again to show a change.
void Label::SetDisplayForm(DisplayForm form) {
    displayForm_ = std::move(form);
    runsDirty_ = true;
    atomsDirty_ = true;
    MarkLayoutDirty();
}

bool Label::SetColor(std::string_view hex) {
    glm::vec4 c;
    if (!ParseHexColor(hex, c)) {
        return false;
    }
    Graphic::SetColor(c);
    return true;
}

void Label::SetOutlineColor(glm::vec4 color) {
    if (color != outlineColor_) {
        // Read before the colour changes. If the answer flips, the number of quads changes too,
        // which recolouring cannot handle, so the mesh is rebuilt.
        const bool drew = DrawsOutline();
        outlineColor_ = color;
        if (drew != DrawsOutline() || !Recolor()) {
            MarkDirty();
        }
    }
}

bool Label::SetOutlineColor(std::string_view hex) {
    glm::vec4 c;
    if (!ParseHexColor(hex, c)) {
        return false;
    }
    SetOutlineColor(c);
    return true;
}

void Label::SetOutlineWidth(float width) {
    width = std::max(0.0f, width);
    if (width != outlineWidth_) {
        outlineWidth_ = width;
        // The width only shifts the outline quads and takes no part in line breaking, so the lines
        // are kept.
        MarkDirty();
    }
}

void Label::SetFontSize(float size) {
    size = std::max(0.0f, size);
    if (size != fontSize_) {
        fontSize_ = size;
        MarkLayoutDirty();
    }
}

void Label::SetAutoSize(float minSize, float maxSize) {
    minSize = std::max(0.0f, minSize);
    // The maximum is raised to the minimum, so a call with (30, 20) gives the range 30 to 30.
    maxSize = std::max(minSize, maxSize);
    if (!autoSize_ || minSize != autoMin_ || maxSize != autoMax_) {
        autoSize_ = true;
        autoMin_ = minSize;
        autoMax_ = maxSize;
        MarkLayoutDirty();
    }
}

void Label::ClearAutoSize() {
    if (autoSize_) {
        // fontSize_ is left alone while auto-sizing is on, so it applies again from here.
        autoSize_ = false;
        MarkLayoutDirty();
    }
}

void Label::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    if (horizontal != hAlign_ || vertical != vAlign_) {
        hAlign_ = horizontal;
        vAlign_ = vertical;
        // Alignment is applied in Emit(), so the line breaks stay valid.
        MarkDirty();
    }
}

void Label::SetWrap(bool wrap) {
    if (wrap != wrap_) {
        wrap_ = wrap;
        MarkLayoutDirty();
    }
}

void Label::SetLineSpacing(float factor) {
    if (factor != lineSpacing_) {
        lineSpacing_ = factor;
        MarkLayoutDirty();
    }
}

void Label::SetFont(std::shared_ptr<Font> font) {
    if (font != font_) {
        font_ = std::move(font);
        // Atoms point at glyphs inside the old font, which may be freed by now, so they must be
        // flattened again before a glyph is read.
        atomsDirty_ = true;
        MarkLayoutDirty();
    }
}

void Label::OnColorChanged() {
    if (!Recolor()) {
        MarkDirty();
    }
}

// Every case multiplies in the label's own alpha, so fading the label fades its outline, icons and
// tagged text together: an outline alpha of 0.5 on a label at 0.5 gives 0.25. Icons keep their
// picture's colours, and tagged text ignores the label's RGB.
glm::vec4 Label::ColorOf(QuadColor q) const {
    const glm::vec4 base = Color();
    switch (q.pass) {
        case Pass::Outline:
            return {glm::vec3(outlineColor_), outlineColor_.a * base.a};
        case Pass::Icon:
            return {1.0f, 1.0f, 1.0f, base.a};
        case Pass::Face:
            break;
    }
    const Atom& a = atoms_[q.atom];
    return a.tagColor ? glm::vec4(glm::vec3(a.color), a.color.a * base.a) : base;
}

bool Label::Recolor() {
    // Fades tween colours every frame: same layout, so only the vertex colours change.
    UiMesh* mesh = BuiltMesh();
    // Four vertices belong to each quad record. If the counts disagree the records do not describe
    // this mesh, and the caller must ask for a rebuild.
    if (mesh == nullptr || mesh->vertices.size() != quadColors_.size() * 4) {
        return false;
    }
    UiVertex* v = mesh->vertices.data();
    for (const QuadColor& q : quadColors_) {
        const glm::vec4 c = ColorOf(q);
        v[0].color = v[1].color = v[2].color = v[3].color = c;
        v += 4;
    }
    return true;
}

bool Label::MeshOutdated() const {
    return sheetRevision_ != g_sheetRevision;
}

// A changed label colour does not need a new parse: only text runs without a colour tag are
// patched. runsColor_ remembers which colour the runs hold.
const std::vector<TextRun>& Label::Runs() const {
    if (runsDirty_) {
        ParseRichText(displayForm_ ? displayForm_(text_) : text_, Color(), runs_);
        runsDirty_ = false;
        runsColor_ = Color();
    } else if (runsColor_ != Color()) {
        for (TextRun& r : runs_) {
            if (r.kind == TextRun::Kind::Text && !r.tagColor) {
                r.color = Color();
            }
        }
        runsColor_ = Color();
    }
    return runs_;
}

void Label::Flatten() {
    atoms_.clear();
    // Emit() reads this copy too, so icon widths and pictures come from the same sheet even if the
    // default is replaced in between.
    sheet_ = SheetStorage();
    sheetRevision_ = g_sheetRevision;
    atomsDirty_ = false;
    if (!font_) {
        return;
    }
    const Font& font = *font_;
    // Kept across runs, so a colour tag in the middle of a word does not change its kerning. Icons
    // and newlines reset it.
    const Glyph* previous = nullptr;
    for (const TextRun& run : Runs()) {
        if (run.kind == TextRun::Kind::Sprite) {
            Atom a;
            a.sprite = run.sprite;
            // An icon is as tall as the font; a missing one keeps a square's room.
            float aspect = 1.0f;
            if (run.sprite < static_cast<int>(sheet_.size()) && sheet_[run.sprite] &&
                sheet_[run.sprite]->rect.w > 0.0f) {
                aspect = sheet_[run.sprite]->rect.z / sheet_[run.sprite]->rect.w;
            }
            // In bake pixels like a glyph's advance: a 64 by 32 picture at bake size 64 advances
            // 128.
            a.advance = font.BakeSize() * aspect;
            atoms_.push_back(a);
            previous = nullptr;
            continue;
        }
        const std::string_view text = run.text;
        for (std::size_t pos = 0; pos < text.size();) {
            char32_t cp = NextCodePoint(text, pos);
            Atom a;
            a.tagColor = run.tagColor;
            a.color = run.color;
            if (cp == '\n') {
                a.newline = true;
                atoms_.push_back(a);
                previous = nullptr;
                continue;
            }
            // Dropped, so "\r\n" makes one line break.
            if (cp == '\r') {
                continue;
            }
            if (cp == '\t') {
                cp = ' ';
            }
            a.blank = cp == ' ';
            // A slash allows a break after it but, unlike a blank, is drawn and counts towards the
            // line's width.
            a.breakAfter = cp == '/';
            a.glyph = &font.GetGlyph(cp);
            a.advance = a.glyph->advance;
            a.kern = previous != nullptr ? font.Kerning(*previous, *a.glyph) : 0.0f;
            atoms_.push_back(a);
            previous = a.glyph;
        }
    }
}

// Line spacing stretches only the steps between baselines, not the last line. With ascent 48,
// descent -16, no gap, bake size 64 and spacing 1.5, three lines at size 32 take 2 * 48 + 32 =
// 128.
float Label::BlockHeight(std::size_t lines, float size) const {
    if (lines == 0 || !font_) {
        return 0.0f;
    }
    const Font& f = *font_;
    const float s = size / f.BakeSize();
    const float lineHeight = (f.Ascent() - f.Descent() + f.LineGap()) * s * lineSpacing_;
    return static_cast<float>(lines - 1) * lineHeight + (f.Ascent() - f.Descent()) * s;
}

// Fills `lines` greedily and returns whether the text fits the box without splitting a word. It
// changes no member itself, so sizes can be tried on a scratch vector.
bool Label::BreakLines(float size, glm::vec2 box, bool wrap, std::vector<Line>& lines) const {
    lines.clear();
    if (!font_) {
        return true;
    }
    const float s = size / font_->BakeSize();
    const float maxWidth = wrap ? box.x : INF;
    const auto n = static_cast<std::uint32_t>(atoms_.size());
    const auto step = [&](std::uint32_t i, std::uint32_t begin) {
        const Atom& a = atoms_[i];
        // Kerning belongs to a pair, so the first atom of a line has none. Emit() follows the same
        // rule, or drawn text would not match the measured width.
        return ((i > begin ? a.kern : 0.0f) + a.advance) * s;
    };
    const auto push = [&](std::uint32_t begin, std::uint32_t end) {
        std::uint32_t e = end;
        while (e > begin && atoms_[e - 1].blank) {
            --e;  // trailing blanks take no room at a line's end
        }
        float w = 0.0f;
        for (std::uint32_t i = begin; i < e; ++i) {
            w += step(i, begin);
        }
        // The range keeps its trailing blanks so that no atom is lost; only the width leaves them
        // out.
        lines.push_back({begin, end, w});
    };

    bool fits = true;
    std::uint32_t begin = 0;
    std::int64_t lastBlank = -1;
    float x = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Atom& a = atoms_[i];
        if (a.newline) {
            push(begin, i);
            begin = i + 1;
            lastBlank = -1;
            x = 0.0f;
            continue;
        }
        float advance = step(i, begin);
        // Blanks may hang over the edge without causing a break. Requiring i > begin puts at least
        // one atom on each line, so a box narrower than a glyph still makes progress.
        if (!a.blank && i > begin && x + advance > maxWidth + FIT_SLACK) {
            std::uint32_t brk = i;
            if (lastBlank >= static_cast<std::int64_t>(begin)) {
                brk = static_cast<std::uint32_t>(lastBlank + 1);
            } else {
                fits = false;  // one word wider than the line: broken inside it
            }
            push(begin, brk);
            begin = brk;
            lastBlank = -1;
            x = 0.0f;
            // Atoms between the break and i move to the new line, so its width is summed again.
            // With advances of 10 and a width of 45, "ab cd" overflows at 'd'; the break falls
            // after the blank, and x restarts at 10 for 'c'.
            for (std::uint32_t j = begin; j < i; ++j) {
                x += step(j, begin);
            }
            advance = step(i, begin);
        }
        if (a.blank || a.breakAfter) {
            lastBlank = i;  // the line may end after this atom
        }
        x += advance;
    }
    if (n > 0) {
        // Text ending in a newline gets an empty last line here, while empty text gets no lines.
        push(begin, n);
    }

    if (BlockHeight(lines.size(), size) > box.y + FIT_SLACK) {
        fits = false;
    }
    // Unwrapped lines were never checked against the width above, since their limit was infinite.
    if (!wrap) {
        for (const Line& l : lines) {
            fits = fits && l.width <= box.x + FIT_SLACK;
        }
    }
    return fits;
}

void Label::Relayout(const UiRect& rect) {
    if (atomsDirty_ || sheetRevision_ != g_sheetRevision) {
        Flatten();
    }
    float size = fontSize_;
    if (autoSize_) {
        size = autoMax_;
        // The largest size is tried first, so the search runs only when it does not fit.
        if (!BreakLines(autoMax_, rect.size, wrap_, trial_)) {
            float lo = autoMin_;
            float hi = autoMax_;
            // If no tried size fits, the minimum is used even though the text overflows. Otherwise
            // `size` is the largest tried size that fitted; the search assumes that smaller text
            // fits wherever larger text does.
            size = autoMin_;
            for (int i = 0; i < AUTO_SIZE_STEPS; ++i) {
                const float mid = 0.5f * (lo + hi);
                if (BreakLines(mid, rect.size, wrap_, trial_)) {
                    size = mid;
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
        }
    }
    appliedSize_ = size;
    // Needed after the search as well, because the last trial may have been a size that failed.
    BreakLines(size, rect.size, wrap_, lines_);
    layoutSize_ = rect.size;
    layoutDirty_ = false;
}

void Label::BuildMesh(UiMesh& mesh, const UiRect& rect) {
    if (!font_) {
        return;
    }
    // Only the rectangle's size matters to the lines; a moved pivot reuses them and just places
    // the quads anew.
    if (layoutDirty_ || atomsDirty_ || rect.size != layoutSize_ ||
        sheetRevision_ != g_sheetRevision) {
        Relayout(rect);
    }
    quadColors_.clear();
    // All outlines go in before any face, so a glyph's outline cannot cover its neighbour's face.
    if (DrawsOutline()) {
        Emit(mesh, rect, Pass::Outline);
    }
    Emit(mesh, rect, Pass::Face);
    Emit(mesh, rect, Pass::Icon);
}

// Walks every atom in each pass, drawn or not, so the pen lands in the same places and the passes
// line up.
void Label::Emit(UiMesh& mesh, const UiRect& rect, Pass pass) {
    const Font& f = *font_;
    const float s = appliedSize_ / f.BakeSize();
    const float lineHeight = (f.Ascent() - f.Descent() + f.LineGap()) * s * lineSpacing_;
    const float block = BlockHeight(lines_.size(), appliedSize_);
    float top = rect.Max().y;
    if (vAlign_ == VerticalAlign::Middle) {
        // Y points up, so the block's top lies half its height above the centre: a block of 40
        // centred on 0 starts at 20 and runs down to -20.
        top = rect.Center().y + 0.5f * block;
    } else if (vAlign_ == VerticalAlign::Bottom) {
        top = rect.min.y + block;
    }
    const Texture2D* atlas = f.Atlas().get();

    float baseline = top - f.Ascent() * s;
    for (const Line& line : lines_) {
        float x = rect.min.x;
        if (hAlign_ == HorizontalAlign::Center) {
            x = rect.Center().x - 0.5f * line.width;
        } else if (hAlign_ == HorizontalAlign::Right) {
            x = rect.Max().x - line.width;
        }
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            const Atom& a = atoms_[i];
            if (i > line.begin) {
                x += a.kern * s;
            }
            if (a.glyph != nullptr && a.glyph->visible && pass != Pass::Icon) {
                const Glyph& g = *a.glyph;
                const glm::vec2 lo(x + g.offsetMin.x * s, baseline + g.offsetMin.y * s);
                const glm::vec2 hi(x + g.offsetMax.x * s, baseline + g.offsetMax.y * s);
                const QuadColor qc{pass, i};
                const glm::vec4 c = ColorOf(qc);
                if (pass == Pass::Face) {
                    mesh.AddQuad(atlas, lo, hi, g.uv, c);
                    // Each AddQuad() needs one record, in the same order, or Recolor() would paint
                    // the wrong quads.
                    quadColors_.push_back(qc);
                } else {
                    for (const glm::vec2& d : OUTLINE_DIRS) {
                        // The outline width is not scaled by the font size: a width of 2 moves the
                        // quads 2 local units for small and large text alike.
                        const glm::vec2 off = d * outlineWidth_;
                        mesh.AddQuad(atlas, lo + off, hi + off, g.uv, c);
                        quadColors_.push_back(qc);
                    }
                }
            } else if (a.sprite >= 0 && pass == Pass::Icon &&
                       a.sprite < static_cast<int>(sheet_.size()) && sheet_[a.sprite] &&
                       sheet_[a.sprite]->texture) {
                const Sprite& sp = *sheet_[a.sprite];
                // Spanning descent to ascent makes the icon as tall as the font size, which
                // matches the width Flatten() gave it.
                const glm::vec2 lo(x, baseline + f.Descent() * s);
                const glm::vec2 hi(x + a.advance * s, baseline + f.Ascent() * s);
                const QuadColor qc{pass, i};
                mesh.AddQuad(sp.texture.get(), lo, hi, sp.Uv(), ColorOf(qc));
                quadColors_.push_back(qc);
            }
            x += a.advance * s;
        }
        baseline -= lineHeight;
    }
}

float Label::AppliedFontSize() {
    // Brings the layout up to date first; an auto-sized result depends on the current rectangle.
    Mesh();
    return appliedSize_;
}

int Label::LineCount() {
    Mesh();
    return static_cast<int>(lines_.size());
}

glm::vec2 Label::TextSize() {
    Mesh();
    float width = 0.0f;
    for (const Line& l : lines_) {
        width = std::max(width, l.width);
    }
    return {width, BlockHeight(lines_.size(), appliedSize_)};
}

// Measures at the set font size without wrapping, ignoring auto-sizing and the current rectangle.
// The trial vector is used so that lines_ stays as laid out.
glm::vec2 Label::PreferredSize() {
    if (atomsDirty_ || sheetRevision_ != g_sheetRevision) {
        Flatten();
        // Flatten() has just cleared the signs that the atoms were stale, so without this
        // BuildMesh() could pair old line ranges with the new atoms.
        MarkLayoutDirty();
    }
    BreakLines(fontSize_, glm::vec2(INF), false, trial_);
    float width = 0.0f;
    for (const Line& l : trial_) {
        width = std::max(width, l.width);
    }
    return {width, BlockHeight(trial_.size(), fontSize_)};
}

}  // namespace hr
