#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

namespace hr {

// How the GPU samples between pixels.
enum class FilterMode { Nearest, Linear };
// What the GPU shows outside UV 0..1.
enum class WrapMode { Repeat, Clamp };
// Rgba8: four bytes a pixel. Alpha8: one byte a pixel, read and drawn as white with that
// alpha (glyph atlases: a quarter of the memory, here and on the GPU).
enum class TextureFormat { Rgba8, Alpha8 };

// A picture kept in memory. Pixel (0, 0) is the bottom-left corner. The renderer uploads it to
// the GPU when first drawn and again after Apply(); headless runs only keep the pixels. A
// deferred texture may be painted by a worker thread (PaintAhead) while the frame thread uses
// it: whoever needs the pixels first paints them, the other waits.
class Texture2D {
public:
    // Fills the pixels the first time they are read, written or uploaded.
    using Painter = std::function<void(Texture2D&)>;

    // A Rgba8 texture with every pixel `fill`.
    Texture2D(int width, int height, glm::u8vec4 fill = glm::u8vec4(255));
    // A texture of `format` whose pixels `paint` makes on first use (starting from `fill`):
    // what is never shown (headless, a skin never worn) is never painted.
    Texture2D(int width, int height, TextureFormat format, Painter paint,
              glm::u8vec4 fill = glm::u8vec4(255, 255, 255, 0));
    // A copy has the same pixels and settings and its own GPU copy.
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D&) = delete;
    ~Texture2D();

    // A shared Rgba8 texture with every pixel `fill`.
    static std::shared_ptr<Texture2D> Make(int width, int height,
                                           glm::u8vec4 fill = glm::u8vec4(255));

    // In pixels.
    int Width() const { return width_; }
    // In pixels.
    int Height() const { return height_; }
    // How the pixels are stored.
    TextureFormat Format() const { return format_; }
    // Bytes a pixel: 4 for Rgba8, 1 for Alpha8.
    int BytesPerPixel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }
    // False while a deferred texture's pixels have not been needed yet (or were released).
    bool Painted() const { return !unpainted_.load(std::memory_order_acquire); }
    // Paints a deferred texture that has never been painted; one painted before (and perhaps
    // released since) is left as it is. For workers painting ahead of the first frame.
    void PaintAhead() const;
    // Frees the pixels of a deferred texture that nobody has written to since it was
    // painted, as the renderer does once they are on the GPU; read again, they are painted
    // again. Does nothing to other textures.
    void ReleasePixels() const;
    // An Alpha8 pixel reads as (255, 255, 255, alpha); writing one keeps the colour's alpha.
    glm::u8vec4 GetPixel(int x, int y) const;
    // Writes one pixel; call Apply afterwards so the GPU sees it.
    void SetPixel(int x, int y, glm::u8vec4 color);
    // Colours as 0..1 floats, for code that blends.
    glm::vec4 GetPixelF(int x, int y) const;
    // Writes one pixel from 0..1 floats; call Apply afterwards.
    void SetPixelF(int x, int y, const glm::vec4& color);
    // Rows bottom-first, BytesPerPixel() bytes a pixel.
    const std::vector<std::uint8_t>& Pixels() const {
        Paint();
        return pixels_;
    }
    // The pixels to write in place; call Apply afterwards.
    std::vector<std::uint8_t>& MutablePixels() {
        Paint();
        edited_ = edited_ || !painting_;
        return pixels_;
    }
    // Marks the pixels changed so the GPU copy is refreshed before the next draw.
    void Apply() { ++revision_; }
    // Grows with every Apply or setting change; the renderer re-uploads when it moves.
    std::uint64_t Revision() const { return revision_; }

    // How the GPU samples between pixels; Linear by default.
    FilterMode Filter() const { return filter_; }
    // Sets the sampling; takes effect at the next upload.
    void SetFilter(FilterMode f) {
        filter_ = f;
        ++revision_;
    }
    // What shows outside UV 0..1; Repeat by default.
    WrapMode Wrap() const { return wrap_; }
    // Sets the wrapping; takes effect at the next upload.
    void SetWrap(WrapMode w) {
        wrap_ = w;
        ++revision_;
    }

    // The GPU side belongs to the renderer; it keeps its handle here (mutable: drawing a
    // texture the UI holds by const pointer still uploads it).
    mutable std::uint32_t gpuHandle = 0;
    // The Revision that gpuHandle holds.
    mutable std::uint64_t gpuRevision = 0;
    mutable std::uint32_t gpuContext = 0;  // which GL context made gpuHandle

private:
    void Fill(glm::u8vec4 fill);
    // Runs a deferred painter once; logically const, as the content was fixed when made.
    void Paint() const {
        // The painter's own pixel writes come through here on its thread: they go on.
        if (unpainted_.load(std::memory_order_acquire) &&
            painterThread_.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
            const_cast<Texture2D*>(this)->RunPainter(false);
        }
    }
    void RunPainter(bool onlyFirstTime);

    int width_;
    int height_;
    TextureFormat format_ = TextureFormat::Rgba8;
    std::vector<std::uint8_t> pixels_;
    Painter painter_;  // set while the pixels are still to be painted
    Painter source_;   // the painter that made them, to paint them again after a release
    std::atomic<bool> unpainted_{false};
    std::atomic<std::thread::id> painterThread_{};
    mutable std::mutex paintMutex_;  // held while painting or releasing
    glm::u8vec4 paintFill_{0};
    bool painting_ = false;
    bool edited_ = false;  // written to from outside its painter
    FilterMode filter_ = FilterMode::Linear;
    WrapMode wrap_ = WrapMode::Repeat;
    std::uint64_t revision_ = 1;
};

// Textures are shared between materials, sprites and skins.
using TexturePtr = std::shared_ptr<Texture2D>;

// A rectangle of a texture shown as a picture (UI images, sky, clouds, icons).
struct Sprite {
    // The texture the rect lies in.
    TexturePtr texture;
    glm::vec4 rect{0.0f};         // x, y, width, height in pixels of the texture
    glm::vec2 pivot{0.5f, 0.5f};  // 0..1 within the rect
    // Texture pixels per world unit.
    float pixelsPerUnit = 100.0f;
    // Nine-slice borders in pixels (left, bottom, right, top); zero for a plain picture.
    glm::vec4 border{0.0f};

    // UV rectangle (u0, v0, u1, v1).
    glm::vec4 Uv() const;
    // A sprite of the whole texture, pivot in the middle.
    static std::shared_ptr<Sprite> Whole(TexturePtr texture, float pixelsPerUnit = 100.0f);
    // A sprite of `rect` (pixels) of the texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, glm::vec4 rect,
                                          glm::vec2 pivot = glm::vec2(0.5f),
                                          float pixelsPerUnit = 100.0f);
    // Size in world units.
    glm::vec2 Size() const { return glm::vec2(rect.z, rect.w) / pixelsPerUnit; }
};

// Sprites are shared between images, skins and renderers.
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace hr
