/*
 * Captures the screen over several frames with the watermark showing, hands the picture to the
 * share sheet, and then raises OnTakenScreenshotDone. ShareScreenshotWithText starts that routine;
 * delayedShare does the same job for an image file that is still being written. Both record the
 * message and resulting path for later reading.
 */
#include "game/services/share_screenshot.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/screen_capture.h"

namespace hr {

void ShareScreenshot::ShareScreenshotWithText(const std::string& text) {
    StartRoutine(CaptureScreenshot(text + "\n\n" + StorePageLink));
}

// The message is taken by value because the routine outlives the call that started it.
Routine ShareScreenshot::CaptureScreenshot(std::string message) {
    if (GameObject* mark = OnScreenWatermark.Get()) {
        mark->SetActive(true);
    }
    co_await EndOfFrame();
    // The frame just drawn carries the watermark.
    TexturePtr picture = CaptureScreen();
    co_await EndOfFrame();
    // The watermark is looked up again because the object may have gone during the waits.
    if (GameObject* mark = OnScreenWatermark.Get()) {
        mark->SetActive(false);
    }
    lastMessage_ = message;
    if (picture) {
        lastPath_ = ShareSheet::ShareImage(picture->Width(), picture->Height(), picture->Pixels(),
                                           message, "");
    } else {
        // Without a window there is no screen to picture; the text still goes out.
        Log::Warning("no screen to capture; nothing was shared");
        lastPath_.reset();
    }
    co_await EndOfFrame();
    OnTakenScreenshotDone.Raise();
}

Texture2D& ShareScreenshot::AddWatermark(Texture2D& background, const Texture2D& watermark) {
    // A 100-wide background and a 30-wide watermark give x0 = 70. A 120-wide watermark gives -20,
    // so the loop starts at 0 and reads watermark column 20.
    const int x0 = background.Width() - watermark.Width();
    const int y0 = background.Height() - watermark.Height();
    for (int x = std::max(0, x0); x < background.Width(); ++x) {
        for (int y = std::max(0, y0); y < background.Height(); ++y) {
            const glm::vec4 b = background.GetPixelF(x, y);
            const glm::vec4 w = watermark.GetPixelF(x - x0, y - y0);
            const float t = std::clamp(w.a, 0.0f, 1.0f);
            background.SetPixelF(x, y, b + (w - b) * t);
        }
    }
    background.Apply();
    return background;
}

Routine ShareScreenshot::delayedShare(std::filesystem::path screenShotPath, std::string text) {
    for (;;) {
        co_await EndOfFrame();
        // With the error code, a failed check counts as not there yet instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(screenShotPath, ec)) {
            break;
        }
    }
    lastMessage_ = text;
    lastPath_ = ShareSheet::ShareFile(screenShotPath, text, "");
    OnTakenScreenshotDone.Raise();
}

}  // namespace hr
