/*
 * Works out where a window may go on the present displays, and keeps its last place in a small
 * JSON file. The WindowFit functions are pure arithmetic on rectangles: FirstPlace builds on
 * FirstSize, and both FirstSize and Restore use Minimum as their lower bound. Reading checks the
 * file's form and ranges, but not whether the place is still on a display; that is left to
 * Restore.
 */
#include "engine/render/window_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"
#include "engine/store/data_paths.h"
#include "engine/store/json.h"

namespace hr {
namespace {

// Beyond any desktop there is: a larger value is damage, not a place.
constexpr int MAX_COORDINATE = 1 << 16;
constexpr std::size_t MAX_FILE_BYTES = 4096;
// The same six names that WriteWindowPlacement sets and ReadWindowPlacement looks up; keep the
// three in step.
constexpr std::array<std::string_view, 6> KEYS = {"x",      "y",          "width",
                                                  "height", "fullscreen", "maximized"};

// The width and height two rectangles share. For 100x100 at (0, 0) and 100x100 at (60, -20) it is
// 40x80; an axis on which they lie apart gives 0, not a negative length.
glm::ivec2 Overlap(const ScreenRect& a, const ScreenRect& b) {
    const glm::ivec2 lo = glm::max(a.position, b.position);
    const glm::ivec2 hi = glm::min(a.position + a.size, b.position + b.size);
    return glm::max(hi - lo, glm::ivec2(0));
}

}  // namespace

// A minimum of 400x700 on a usable 1280x600 becomes 400x600. For a usable area of at least 1x1 the
// result never exceeds it, which keeps the clamp in Restore valid.
glm::ivec2 WindowFit::Minimum(glm::ivec2 usable, glm::ivec2 minimum) {
    return glm::max(glm::min(minimum, usable), glm::ivec2(1));
}

// For a usable 1920x1045 the height is 940 and the width 529. For 405x1045 that width would pass
// the limit of 364, so the window becomes 364x647. A larger minimum wins over the 9:16 shape.
glm::ivec2 WindowFit::FirstSize(glm::ivec2 usable, glm::ivec2 minimum) {
    int height = static_cast<int>(std::floor(static_cast<float>(usable.y) * SHARE));
    int width = static_cast<int>(std::lround(static_cast<float>(height) * 9.0f / 16.0f));
    const int widest = static_cast<int>(std::floor(static_cast<float>(usable.x) * SHARE));
    if (width > widest) {  // a narrow display: the width decides
        width = widest;
        height = static_cast<int>(std::lround(static_cast<float>(width) * 16.0f / 9.0f));
    }
    return glm::max(glm::ivec2(width, height), Minimum(usable, minimum));
}

ScreenRect WindowFit::FirstPlace(const ScreenRect& usable, glm::ivec2 minimum) {
    const glm::ivec2 size = FirstSize(usable.size, minimum);
    return {usable.position + (usable.size - size) / 2, size};
}

std::optional<ScreenRect> WindowFit::Restore(const ScreenRect& saved,
                                             std::span<const DisplayArea> displays,
                                             glm::ivec2 minimum) {
    const DisplayArea* best = nullptr;
    int bestArea = 0;
    for (const DisplayArea& d : displays) {
        const glm::ivec2 shown = Overlap(saved, d.bounds);
        // A side shorter than MIN_VISIBLE has to be visible in full. The strict comparison gives a
        // tie to the earlier display and rules out one with no overlap.
        if (shown.x >= std::min(MIN_VISIBLE, saved.size.x) &&
            shown.y >= std::min(MIN_VISIBLE, saved.size.y) && shown.x * shown.y > bestArea) {
            best = &d;
            bestArea = shown.x * shown.y;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    const ScreenRect& area = best->usable;
    const glm::ivec2 size = glm::clamp(saved.size, Minimum(area.size, minimum), area.size);
    // The size is settled first, so the upper limit cannot fall below the lower one. On a free
    // 1920x1080 display, 540x960 saved at (1800, 100) moves to (1380, 100).
    const glm::ivec2 position =
        glm::clamp(saved.position, area.position, area.position + area.size - size);
    return ScreenRect{position, size};
}

std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file) {
    std::error_code ec;
    // No file is the normal first start, so it passes without a warning.
    if (!std::filesystem::exists(file, ec)) {
        return std::nullopt;
    }
    const auto ignore = [&](const std::string& why) -> std::optional<WindowPlacement> {
        Log::Warning("ignoring the remembered window place in " + file.string() + ": " + why);
        return std::nullopt;
    };
    std::string error;
    const std::optional<std::string> text = AtomicFile::Read(file, MAX_FILE_BYTES, &error);
    if (!text) {
        return ignore(error);
    }
    const JsonReadResult read = Json::Read(*text, KEYS);
    if (!read) {
        return ignore(read.error);
    }
    const FlatRecord& r = *read.record;
    const std::optional<std::int64_t> x = r.Int("x"), y = r.Int("y"), w = r.Int("width"),
                                      h = r.Int("height");
    // An absent number fails like one out of range. Checking the 64-bit values first means the
    // casts to int below cannot cut anything off.
    const auto within = [](std::optional<std::int64_t> v, std::int64_t lo) {
        return v && *v >= lo && *v <= MAX_COORDINATE;
    };
    if (!within(x, -MAX_COORDINATE) || !within(y, -MAX_COORDINATE) || !within(w, 1) ||
        !within(h, 1)) {
        return ignore("no place and size of a window");
    }
    WindowPlacement p;
    p.rect = {{static_cast<int>(*x), static_cast<int>(*y)},
              {static_cast<int>(*w), static_cast<int>(*h)}};
    // Both flags are optional: an absent one reads as 0, and only 1 turns it on.
    p.fullscreen = r.IntOr("fullscreen", 0) == 1;
    p.maximized = r.IntOr("maximized", 0) == 1;
    return p;
}

bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement) {
    FlatRecord r;
    r.Set("x", placement.rect.position.x)
        .Set("y", placement.rect.position.y)
        .Set("width", placement.rect.size.x)
        .Set("height", placement.rect.size.y)
        .Set("fullscreen", placement.fullscreen)
        .Set("maximized", placement.maximized);
    std::string error;
    // The folder comes first; if it cannot be made, the write is not tried.
    if (!DataPaths::EnsureDir(file.parent_path()) ||
        !AtomicFile::Write(file, Json::Write(r) + "\n", &error)) {
        Log::Warning("the window's place is not remembered: " + error);
        return false;
    }
    return true;
}

}  // namespace hr
