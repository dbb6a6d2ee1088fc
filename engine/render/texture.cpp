/*
 * Stores pixels in memory, either filled at once or made by a painter when first needed, and maps
 * sprite rectangles to UVs. A deferred texture goes from unpainted to painted in RunPainter, and
 * ReleasePixels can send it back as long as nobody else has written to it. paintMutex_ guards both
 * moves, while the atomic unpainted_ lets readers skip the lock once the pixels exist.
 */
#include "engine/render/texture.h"

#include <algorithm>

#include "engine/render/gpu_release.h"

namespace hr {

// Sizes below 1 become 1, so there is at least one pixel and Sprite::Uv() never divides by zero.
Texture2D::Texture2D(int width, int height, glm::u8vec4 fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    Fill(fill);
}

Texture2D::Texture2D(int width, int height, TextureFormat format, Painter paint, glm::u8vec4 fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      painter_(std::move(paint)),
      paintFill_(fill) {
    if (painter_) {
        unpainted_.store(true, std::memory_order_release);
    } else {
        Fill(fill);
    }
}

void Texture2D::Fill(glm::u8vec4 fill) {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (format_ == TextureFormat::Alpha8) {
        pixels_.assign(count, fill.a);
        return;
    }
    pixels_.resize(count * 4);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

// Paints under paintMutex_, so a second thread waits here and then finds the work done. The
// painter must not copy or release its own texture, as both take the same mutex. With
// onlyFirstTime, a set source_ means it was painted before, and it is left alone.
void Texture2D::RunPainter(bool onlyFirstTime) {
    const std::lock_guard<std::mutex> lock(paintMutex_);
    if (!unpainted_.load(std::memory_order_acquire) || (onlyFirstTime && source_)) {
        return;  // painted meanwhile by another thread, or painted before
    }
    // Set before the painter runs: its own pixel calls pass through Paint(), which would otherwise
    // come back here and lock the mutex twice.
    painterThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    source_ = std::move(painter_);
    painter_ = nullptr;
    Fill(paintFill_);
    // While this is set, writes do not count as edits, so the texture stays releasable.
    painting_ = true;
    source_(*this);
    painting_ = false;
    painterThread_.store(std::thread::id(), std::memory_order_relaxed);
    // Cleared last, with release order, so a thread that sees false also sees the finished pixels.
    unpainted_.store(false, std::memory_order_release);
}

void Texture2D::PaintAhead() const {
    if (unpainted_.load(std::memory_order_acquire)) {
        const_cast<Texture2D*>(this)->RunPainter(true);
    }
}

void Texture2D::ReleasePixels() const {
    // Logically const: the content is what the painter makes, whether or not it is in memory.
    auto& self = const_cast<Texture2D&>(*this);
    const std::lock_guard<std::mutex> lock(paintMutex_);
    // Released pixels come back only by running the painter again, so outside edits would be lost.
    // An empty source_ means a plain texture or one not painted yet.
    if (!source_ || unpainted_.load(std::memory_order_acquire) || edited_) {
        return;
    }
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(self.pixels_);
    self.painter_ = source_;
    self.unpainted_.store(true, std::memory_order_release);
}

// The gpu fields keep their zero defaults, so two destructors never queue the same GPU object.
Texture2D::Texture2D(const Texture2D& other)
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      filter_(other.filter_),
      wrap_(other.wrap_),
      revision_(other.revision_) {
    // Keeps another thread from painting or releasing the source halfway through the copy.
    const std::lock_guard<std::mutex> lock(other.paintMutex_);
    pixels_ = other.pixels_;
    painter_ = other.painter_;
    source_ = other.source_;
    paintFill_ = other.paintFill_;
    edited_ = other.edited_;
    unpainted_.store(other.unpainted_.load(std::memory_order_acquire), std::memory_order_release);
}

Texture2D::~Texture2D() {
    QueueGpuRelease(GpuObjectKind::Texture, gpuHandle, gpuContext);
}

std::shared_ptr<Texture2D> Texture2D::Make(int width, int height, glm::u8vec4 fill) {
    return std::make_shared<Texture2D>(width, height, fill);
}

glm::u8vec4 Texture2D::GetPixel(int x, int y) const {
    // Tested before Paint(), so a read outside the picture returns transparent black without
    // painting anything.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return glm::u8vec4(0);
    }
    Paint();
    // In a texture 4 wide, pixel (1, 2) is number 9, and its Rgba8 bytes start at 36.
    const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
    if (format_ == TextureFormat::Alpha8) {
        return {255, 255, 255, pixels_[at]};
    }
    const std::size_t i = at * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture2D::SetPixel(int x, int y, glm::u8vec4 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    Paint();
    edited_ = edited_ || !painting_;
    const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
    if (format_ == TextureFormat::Alpha8) {
        pixels_[at] = color.a;
        return;
    }
    const std::size_t i = at * 4;
    pixels_[i] = color.r;
    pixels_[i + 1] = color.g;
    pixels_[i + 2] = color.b;
    pixels_[i + 3] = color.a;
}

glm::vec4 Texture2D::GetPixelF(int x, int y) const {
    return glm::vec4(GetPixel(x, y)) / 255.0f;
}

void Texture2D::SetPixelF(int x, int y, const glm::vec4& color) {
    // Adding 0.5 makes the cast round: 0.5 becomes 128, while 1.0 gives 255.5 and still fits as
    // 255.
    const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    SetPixel(x, y, glm::u8vec4(c));
}

glm::vec4 Sprite::Uv() const {
    if (!texture) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    // On a 64 by 32 texture, rect (16, 8, 32, 16) gives (0.25, 0.25, 0.75, 0.75).
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

std::shared_ptr<Sprite> Sprite::Whole(TexturePtr texture, float pixelsPerUnit) {
    glm::vec4 rect(0.0f);
    if (texture) {
        rect = {0.0f, 0.0f, static_cast<float>(texture->Width()),
                static_cast<float>(texture->Height())};
    }
    return Create(std::move(texture), rect, glm::vec2(0.5f), pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    // Zero or a negative value falls back to 100, since Size() divides by it.
    sprite->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return sprite;
}

}  // namespace hr
