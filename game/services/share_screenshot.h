#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"

namespace hr {

// Shares a picture of the screen with a short text and the store-page link: the on-screen
// watermark is shown for the capture, the picture and message go to the share sheet.
class ShareScreenshot : public ComponentOf<ShareScreenshot> {
public:
    std::string ScreenshotName = "screenshot.png";  // kept for the record; nothing reads it
    TexturePtr Watermark;
    ObjectRef<GameObject> OnScreenWatermark;
    std::string StorePageLink;  // from the settings
    static inline Event<> OnTakenScreenshotDone;

    // Starts the capture; returns at once.
    void ShareScreenshotWithText(const std::string& text);
    Routine CaptureScreenshot(std::string message);
    // Blends `watermark` into the top-right corner of `background` (changed in place).
    static Texture2D& AddWatermark(Texture2D& background, const Texture2D& watermark);
    Routine delayedShare(std::filesystem::path screenShotPath, std::string text);

    // Where the last picture went, for the screen that tells the player.
    const std::optional<std::filesystem::path>& LastSharedPath() const { return lastPath_; }
    const std::string& LastMessage() const { return lastMessage_; }

private:
    std::optional<std::filesystem::path> lastPath_;
    std::string lastMessage_;
};

}  // namespace hr
