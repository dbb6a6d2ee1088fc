#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include <glm/glm.hpp>

namespace hr {

// A rectangle of the desktop in screen coordinates: its top-left corner and its size.
struct ScreenRect {
    // Top-left corner in desktop coordinates.
    glm::ivec2 position{0};
    // Width and height.
    glm::ivec2 size{0};
};

// One display as the window sees it: all of it, and the part panels and docks leave free.
struct DisplayArea {
    // The whole display.
    ScreenRect bounds;
    // What panels and docks leave free.
    ScreenRect usable;
};

// Where the window was when the game last closed, kept between starts.
struct WindowPlacement {
    ScreenRect rect;  // its own size and place, as it was last while neither full nor maximised
    // The window was in full screen.
    bool fullscreen = false;
    // The window was maximised.
    bool maximized = false;
};

// How a window is sized and placed on the displays there are.
struct WindowFit {
    // The first window is portrait, 9:16, at most this share of the usable height (and width).
    static constexpr float SHARE = 0.9f;
    // Pixels of a remembered window that must lie on a display, each way, for it to come back
    // where it was.
    static constexpr int MIN_VISIBLE = 64;

    // `minimum`, shrunk to fit a usable area of `usable` (a small screen still gets a window).
    static glm::ivec2 Minimum(glm::ivec2 usable, glm::ivec2 minimum);
    // The first window on a display with this usable area; no smaller than Minimum().
    static glm::ivec2 FirstSize(glm::ivec2 usable, glm::ivec2 minimum);
    // The first window centred in `usable`.
    static ScreenRect FirstPlace(const ScreenRect& usable, glm::ivec2 minimum);
    // A remembered window on the displays of now (the first is the primary one): nothing when it
    // lies off every display; otherwise its size within Minimum() and the usable area of the
    // display that shows most of it, moved as little as needed to lie inside that area.
    static std::optional<ScreenRect> Restore(const ScreenRect& saved,
                                             std::span<const DisplayArea> displays,
                                             glm::ivec2 minimum);
};

// The remembered placement, a small JSON file. Nothing when there is none; a file that cannot
// be read or holds anything out of range is ignored with a warning.
std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file);
// Writes it atomically (the folder is made when missing); false, with a warning, on failure.
bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

}  // namespace hr
