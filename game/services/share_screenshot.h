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
    // The watermark picture, for AddWatermark; may be null.
    TexturePtr Watermark;
    // The watermark element on screen, shown only while capturing.
    ObjectRef<GameObject> OnScreenWatermark;
    std::string StorePageLink;  // from the settings
    // A share has finished (with or without a picture); the screen may tell the player.
    static inline Event<> OnTakenScreenshotDone;

    // Starts the capture; returns at once.
    void ShareScreenshotWithText(const std::string& text);
    // Shows the watermark for one frame, captures that frame and shares it with `message`.
    Routine CaptureScreenshot(std::string message);
    // Blends `watermark` into the top-right corner of `background` (changed in place).
    static Texture2D& AddWatermark(Texture2D& background, const Texture2D& watermark);
    // Waits, a frame at a time, until the file exists, then shares it with `text`.
    Routine delayedShare(std::filesystem::path screenShotPath, std::string text);

    // Where the last picture went, for the screen that tells the player.
    const std::optional<std::filesystem::path>& LastSharedPath() const { return lastPath_; }
    // The text of the last share.
    const std::string& LastMessage() const { return lastMessage_; }

private:
    std::optional<std::filesystem::path> lastPath_;
    std::string lastMessage_;
};

}  // namespace hr
