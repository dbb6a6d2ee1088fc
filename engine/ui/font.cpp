/*
 * Turns a TrueType font into a table of glyph metrics plus one alpha atlas that text quads sample.
 * Default finds a system file and goes through Load; Load and FromMemory both hand the bytes to
 * Bake, and a font leaves here only if Bake succeeded. Bake places the glyphs at once but leaves
 * their pixels to a painter that the atlas runs later, so the layout, the painter and the texture
 * coordinates must agree on size, padding and row order. Metrics and kerning are kept in pixels at
 * the bake size; MeasureWidth scales them to the size asked for.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/content_cache.h"
#include "engine/core/log.h"

namespace hr {

// Held by shared_ptr because the atlas painter keeps it too, so it can outlive the Font.
struct Font::Impl {
    // The font file's bytes; fonts baked from one file at several sizes share them.
    std::shared_ptr<const std::vector<unsigned char>> data;
    // Points into the bytes of `data` rather than copying them, so both must live and change
    // together.
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to bake pixels
};

namespace {

// 64 MiB; a larger file is refused before any buffer is allocated for it.
constexpr std::uintmax_t MAX_FONT_BYTES = 64u * 1024u * 1024u;
// Blank pixels between glyphs. The layout pass, the box arithmetic and the painter must all use
// the same value, or the boxes drift off the drawn glyphs.
constexpr int PADDING = 2;

// Beyond ASCII and Latin-1: the punctuation and symbols the game's texts use.
constexpr char32_t EXTRA_CODE_POINTS[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
    0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2665, 0x266A, 0x2713, 0x2715, 0x221E,
};

// Gives nothing for a file that is missing, empty, over the limit or cut short while being read,
// so a caller never sees a partly filled buffer.
std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > MAX_FONT_BYTES) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
    if (!in) {
        return std::nullopt;
    }
    return data;
}

}  // namespace

Font::Font(Token) : impl_(std::make_shared<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, float bakeSize) {
    using Bytes = const std::vector<unsigned char>;
    // The key names the path but not the size, which is what lets several bake sizes use one set
    // of bytes. The font itself is baked anew on every call.
    auto data = ContentCache::Shared<Bytes>("font file " + path.string(), [&] {
        auto read = ReadFile(path);
        return read ? std::make_shared<Bytes>(std::move(*read)) : nullptr;
    });
    if (!data) {
        Log::Error("cannot read font file " + path.string());
        return nullptr;
    }
    auto font = std::make_shared<Font>(Token{});
    if (!font->Bake(std::move(data), bakeSize)) {
        Log::Error("not a usable TrueType font: " + path.string());
        return nullptr;
    }
    return font;
}

// Takes over the bytes and bypasses the cache. Returns null without logging when they cannot be
// baked, so reporting is up to the caller.
std::shared_ptr<Font> Font::FromMemory(std::vector<unsigned char> data, float bakeSize) {
    auto font = std::make_shared<Font>(Token{});
    if (!font->Bake(std::make_shared<const std::vector<unsigned char>>(std::move(data)),
                    bakeSize)) {
        return nullptr;
    }
    return font;
}

// Once a search has failed, every later call in this process returns null at once, whatever the
// size; a font installed meanwhile is not noticed. A file that is found but cannot be baked does
// not set the flag.
std::shared_ptr<Font> Font::Default(float bakeSize) {
    static bool missing = false;  // searched once in vain: say so once, not per label
    if (missing) {
        return nullptr;
    }
    // The size is part of the key since each size has its own atlas and metrics: 32 and 48 give
    // keys ending in "32.000000" and "48.000000".
    return ContentCache::Shared<Font>(
        "font " + std::string(DEFAULT_FILE) + " " + std::to_string(bakeSize),
        [bakeSize]() -> std::shared_ptr<Font> {
            const auto path = FindSystemFont(DEFAULT_FILE);
            if (!path) {
                missing = true;
                Log::Error(std::string("UI font ") + DEFAULT_FILE +
                           " not found under /usr/share/fonts; install the Debian package " +
                           DEFAULT_PACKAGE);
                return nullptr;
            }
            return Load(*path, bakeSize);
        });
}

// Matches the exact file name only, and the first hit wins. A non-empty XDG_DATA_HOME replaces the
// HOME folder rather than adding to it. Errors go to `ec` instead of being thrown, so a root that
// does not exist is just skipped.
std::optional<std::filesystem::path> Font::FindSystemFont(std::string_view fileName) {
    namespace fs = std::filesystem;
    std::vector<fs::path> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        roots.emplace_back(fs::path(dataHome) / "fonts");
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        roots.emplace_back(fs::path(home) / ".local/share/fonts");
    }
    // Debian's place first, then a walk through every folder.
    const fs::path debian = fs::path("/usr/share/fonts/truetype/dejavu") / fs::path(fileName);
    std::error_code ec;
    if (fs::is_regular_file(debian, ec)) {
        return debian;
    }
    for (const fs::path& root : roots) {
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                            ec);
        if (ec) {
            ec.clear();
            continue;
        }
        for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) {
                break;
            }
            if (it->path().filename() == fileName && it->is_regular_file(ec)) {
                return it->path();
            }
        }
        ec.clear();
    }
    return std::nullopt;
}

// Fills the whole font from `data`. On false the font may be half set up, so callers must drop it.
bool Font::Bake(std::shared_ptr<const std::vector<unsigned char>> data, float bakeSize) {
    Impl& impl = *impl_;
    impl.data = std::move(data);
    // stb_truetype is not told the buffer's length and would read a header past the end of a tiny
    // one.
    if (impl.data->size() < 12) {
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(impl.data->data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, impl.data->data(), offset)) {
        return false;
    }
    bakeSize_ = bakeSize;
    // Font units to pixels, such that ascent minus descent spans `bakeSize`. With ascent 1900,
    // descent -500 and size 48 the scale is 48 / 2400 = 0.02, giving an ascent of 38 and a descent
    // of -10: descent stays negative, below the baseline.
    impl.scale = stbtt_ScaleForPixelHeight(&impl.info, bakeSize);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * impl.scale;
    descent_ = static_cast<float>(descent) * impl.scale;
    lineGap_ = static_cast<float>(lineGap) * impl.scale;

    std::vector<int> codePoints;
    // Control characters are left out here and between 127 and 159, so they show as the fallback
    // glyph.
    for (int c = 32; c < 127; ++c) {
        codePoints.push_back(c);
    }
    for (int c = 160; c < 256; ++c) {
        codePoints.push_back(c);
    }
    for (char32_t c : EXTRA_CODE_POINTS) {
        codePoints.push_back(static_cast<int>(c));
    }
    // Leave out what the font does not have, so those show as '?' instead of a blank box.
    std::erase_if(codePoints,
                  [&](int c) { return c != ' ' && stbtt_FindGlyphIndex(&impl.info, c) == 0; });

    // From here on `codePoints`, `packed` and `rects` are matched by index; reordering or
    // filtering one alone would give characters each other's glyphs.
    std::vector<stbtt_packedchar> packed(codePoints.size());
    stbtt_pack_range range{};
    range.font_size = bakeSize;
    range.array_of_unicode_codepoints = codePoints.data();
    range.num_chars = static_cast<int>(codePoints.size());
    range.chardata_for_range = packed.data();

    // Only the glyphs' places are worked out now; their pixels are drawn into the atlas when
    // it is first needed, so a headless run never rasterises a glyph.
    int width = 1024;
    int height = 512;
    std::vector<stbrp_rect> rects(codePoints.size());
    bool done = false;
    // Tries heights 512, 1024, 2048 and 4096 at a fixed width. Each round gathers the rectangles
    // afresh, and the null pixel buffer means nothing is drawn. If 4096 is still too small the
    // bake fails.
    while (!done && height <= 4096) {
        stbtt_pack_context pack{};
        if (!stbtt_PackBegin(&pack, nullptr, width, height, 0, PADDING, nullptr)) {
            return false;
        }
        const int count =
            stbtt_PackFontRangesGatherRects(&pack, &impl.info, &range, 1, rects.data());
        stbtt_PackFontRangesPackRects(&pack, rects.data(), count);
        stbtt_PackEnd(&pack);
        done = std::all_of(rects.begin(), rects.end(),
                           [](const stbrp_rect& r) { return r.was_packed != 0; });
        if (!done) {
            height *= 2;
        }
    }
    if (!done) {
        return false;
    }
    // The rows under the last glyph would stay empty: the large bake fills barely more than
    // half its doubled height, and the atlas is held on the GPU all game. The packer keeps a
    // margin of PADDING at the edge, so the last row of glyphs still filters against blank.
    int used = 0;
    for (const stbrp_rect& r : rects) {
        used = std::max(used, r.y + r.h);
    }
    // If the lowest glyph ends at row 560 of a 1024 layout, the atlas becomes 562 rows high. The
    // trim must come before the atlas and the texture coordinates are made, as both use this
    // height.
    height = std::min(height, used + PADDING);
    // The glyph boxes as stb_truetype's render pass records them (one sample a pixel).
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const stbrp_rect& r = rects[i];
        const int glyph = stbtt_FindGlyphIndex(&impl.info, codePoints[i]);
        int advance = 0;
        int lsb = 0;
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphHMetrics(&impl.info, glyph, &advance, &lsb);
        stbtt_GetGlyphBitmapBox(&impl.info, glyph, impl.scale, impl.scale, &x0, &y0, &x1, &y1);
        // The packed rectangle includes the padding on its left and top. A 10 x 14 glyph gets a 12
        // x 16 rectangle; placed at (0, 0), its pixels run from (2, 2) to (12, 16).
        const int x = r.x + PADDING;
        const int y = r.y + PADDING;
        const int w = r.w - PADDING;
        const int h = r.h - PADDING;
        stbtt_packedchar& bc = packed[i];
        bc.x0 = static_cast<unsigned short>(x);
        bc.y0 = static_cast<unsigned short>(y);
        bc.x1 = static_cast<unsigned short>(x + w);
        bc.y1 = static_cast<unsigned short>(y + h);
        bc.xadvance = impl.scale * static_cast<float>(advance);
        bc.xoff = static_cast<float>(x0);
        bc.yoff = static_cast<float>(y0);
        bc.xoff2 = static_cast<float>(x0 + w);
        bc.yoff2 = static_cast<float>(y0 + h);
    }

    // Drawn on first use, one byte a pixel; the painter keeps the font's data alive.
    std::shared_ptr<const Impl> source = impl_;
    const std::vector<int> points = codePoints;
    // Runs after Bake has returned, so it captures copies and no reference to a local. It holds
    // the Impl and not the Font, which avoids an ownership cycle through the atlas.
    auto paint = [source, points, rects, bakeSize](Texture2D& atlas) {
        std::vector<int> cps = points;
        std::vector<stbrp_rect> places = rects;  // the render pass moves them by the padding
        std::vector<stbtt_packedchar> scratch(cps.size());
        stbtt_pack_range r{};
        r.font_size = bakeSize;
        r.array_of_unicode_codepoints = cps.data();
        r.num_chars = static_cast<int>(cps.size());
        r.chardata_for_range = scratch.data();
        // The gather step normally fills in the oversampling; this range never goes through it,
        // and rendering divides by these values.
        r.h_oversample = 1;
        r.v_oversample = 1;
        std::vector<std::uint8_t>& pixels = atlas.MutablePixels();
        const int w = atlas.Width();
        const int h = atlas.Height();
        stbtt_pack_context pack{};
        // Clears the pixels and sets up the stride and padding only: nothing is packed again,
        // since the places are already fixed.
        if (!stbtt_PackBegin(&pack, pixels.data(), w, h, 0, PADDING, nullptr)) {
            return;
        }
        stbtt_PackFontRangesRenderIntoRects(&pack, &source->info, &r, 1, places.data());
        stbtt_PackEnd(&pack);
        // Texture rows run bottom-up; the baked bitmap runs top-down.
        for (int y = 0; y < h / 2; ++y) {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w,
                             pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                             pixels.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
        }
    };
    atlas_ = std::make_shared<Texture2D>(width, height, TextureFormat::Alpha8, std::move(paint),
                                         glm::u8vec4(255, 255, 255, 0));
    atlas_->SetFilter(FilterMode::Linear);
    atlas_->SetWrap(WrapMode::Clamp);
    atlas_->Apply();

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        // stb measures y downwards from the baseline, the glyph upwards, so the signs flip and top
        // and bottom trade places. A box from -10 to 4 becomes -4 to 10.
        g.offsetMin = {p.xoff, -p.yoff2};
        g.offsetMax = {p.xoff2, -p.yoff};
        // Mirrors v to match the painter's row flip. In an atlas 200 high, baked rows 2 to 16 map
        // to v from 184 / 200 = 0.92 to 198 / 200 = 0.99.
        g.uv = {static_cast<float>(p.x0) / w, (h - static_cast<float>(p.y1)) / h,
                static_cast<float>(p.x1) / w, (h - static_cast<float>(p.y0)) / h};
        g.advance = p.xadvance;
        g.index = stbtt_FindGlyphIndex(&impl.info, codePoints[i]);
        // A space has an empty box: nothing to draw, though its advance still counts.
        g.visible = p.x1 > p.x0 && p.y1 > p.y0;
        const auto cp = static_cast<char32_t>(codePoints[i]);
        if (cp < 128) {
            ascii_[cp] = g;
            hasAscii_[cp] = true;
        } else {
            others_.emplace(cp, g);
        }
    }
    // Without a '?' in the font, unknown characters get a default Glyph instead.
    fallback_ = hasAscii_['?'] ? ascii_['?'] : Glyph{};
    return true;
}

bool Font::HasGlyph(char32_t codePoint) const {
    if (codePoint < 128) {
        return hasAscii_[codePoint];
    }
    return others_.find(codePoint) != others_.end();
}

// Never fails: unknown characters yield the fallback. The reference points into this font's own
// tables, so it must not be used after the font is gone.
const Glyph& Font::GetGlyph(char32_t codePoint) const {
    if (codePoint < 128) {
        return hasAscii_[codePoint] ? ascii_[codePoint] : fallback_;
    }
    auto it = others_.find(codePoint);
    return it != others_.end() ? it->second : fallback_;
}

// In bake pixels, usually negative: -100 font units at scale 0.02 pull the pair 2 pixels closer.
// Index 0 means the font has no such glyph, so there is no pair to look up.
float Font::Kerning(const Glyph& left, const Glyph& right) const {
    if (left.index == 0 || right.index == 0) {
        return 0.0f;
    }
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left.index, right.index)) *
           impl_->scale;
}

// Treats the text as one line; a newline is measured as the fallback glyph, so split lines first.
// Advances of 20 and 18 with kerning -2 at bake size 48 make 36, which is 18 at font size 24.
// Empty text gives 0.
float Font::MeasureWidth(std::string_view utf8, float fontSize) const {
    float width = 0.0f;
    const Glyph* previous = nullptr;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Glyph& g = GetGlyph(NextCodePoint(utf8, pos));
        if (previous != nullptr) {
            width += Kerning(*previous, g);
        }
        width += g.advance;
        previous = &g;
    }
    return width * fontSize / bakeSize_;
}

// Decodes the UTF-8 character at `pos`, which must be less than the text's size, and moves `pos`
// past it. Malformed input gives U+FFFD and moves one byte only, so decoding picks up again at the
// next valid character and a caller's loop always advances. The bytes E2 82 AC give 2, then 0x82,
// then 0x20AC.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    constexpr char32_t BAD = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return BAD;
    }
    // The text ends inside the character: a trailing E2 82 yields two U+FFFD, one for each byte.
    if (pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return BAD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return BAD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed.
    static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused, so each character
    // has just one accepted encoding.
    if (cp < MIN_FOR_LENGTH[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return BAD;
    }
    pos += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace hr
