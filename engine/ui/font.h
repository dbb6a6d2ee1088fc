#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {

// One baked glyph. Offsets are from the pen on the baseline, in bake pixels with y up.
struct Glyph {
    // Bottom-left of the glyph's quad from the pen.
    glm::vec2 offsetMin{0.0f};
    // Top-right of the glyph's quad from the pen.
    glm::vec2 offsetMax{0.0f};
    glm::vec4 uv{0.0f};  // u0, v0 (bottom), u1, v1 (top)
    // How far the pen moves on after the glyph.
    float advance = 0.0f;
    int index = 0;         // glyph index in the font file, for kerning
    bool visible = false;  // has pixels (a blank has none)
};

// A glyph atlas baked from a TrueType font at one pixel size; text at any font size scales
// the quads (the atlas is filtered linearly, so bake it at least as large as it is shown).
// Covers printable ASCII, Latin-1 and common punctuation; other code points show as '?'.
class Font {
public:
    // The game's font file, found among the system fonts.
    static constexpr const char* DEFAULT_FILE = "DejaVuSans-Bold.ttf";
    // The package that installs DEFAULT_FILE, named when it is missing.
    static constexpr const char* DEFAULT_PACKAGE = "fonts-dejavu-core";
    // Pixel size glyphs are baked at unless asked otherwise.
    static constexpr float DEFAULT_BAKE_SIZE = 64.0f;

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Null, with the reason logged, when the file cannot be read or is not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path,
                                      float bakeSize = DEFAULT_BAKE_SIZE);
    // As Load, from the bytes of a font file.
    static std::shared_ptr<Font> FromMemory(std::vector<unsigned char> data,
                                            float bakeSize = DEFAULT_BAKE_SIZE);
    // The game's font (DejaVu Sans Bold) baked at `bakeSize`, looked up under the system font
    // folders; null with an error naming the package to install when it is missing. Baked
    // once, kept by the current world's content cache across scene reloads and shared while
    // anything holds it (see ContentCache::Shared).
    static std::shared_ptr<Font> Default(float bakeSize = DEFAULT_BAKE_SIZE);
    // Searches the usual font folders recursively for a file of that name.
    static std::optional<std::filesystem::path> FindSystemFont(std::string_view fileName);

    // Metrics in bake pixels (y up, so Descent is negative). Ascent - Descent == BakeSize.
    float BakeSize() const { return bakeSize_; }
    // The font's ascent above the baseline.
    float Ascent() const { return ascent_; }
    // The font's descent below the baseline (negative).
    float Descent() const { return descent_; }
    // Extra space the font asks for between lines.
    float LineGap() const { return lineGap_; }

    // Whether the atlas holds the code point (else it shows as '?').
    bool HasGlyph(char32_t codePoint) const;
    // The glyph of a code point, or the '?' glyph when the atlas lacks it.
    const Glyph& GetGlyph(char32_t codePoint) const;
    // Extra advance between two glyphs, in bake pixels.
    float Kerning(const Glyph& left, const Glyph& right) const;
    // Width of plain text (no tags) at a font size, on one line.
    float MeasureWidth(std::string_view utf8, float fontSize) const;

    // The baked glyphs in one Alpha8 texture.
    const TexturePtr& Atlas() const { return atlas_; }

private:
    struct Impl;
    struct Token {};

public:
    explicit Font(Token);  // made by Load and FromMemory only

private:
    bool Bake(std::shared_ptr<const std::vector<unsigned char>> data, float bakeSize);

    std::shared_ptr<Impl> impl_;  // shared with the atlas's painter, which reads the font
    TexturePtr atlas_;
    float bakeSize_ = DEFAULT_BAKE_SIZE;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> hasAscii_{};
    std::unordered_map<char32_t, Glyph> others_;
    Glyph fallback_;
};

// The code point of UTF-8 text at `pos`, moving `pos` past it. Malformed bytes yield U+FFFD
// and move one byte on.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace hr
