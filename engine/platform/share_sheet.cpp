/*
 * Turns a block of pixels, or a file that already exists, into something the player can pass on.
 * ShareImage checks the size, encodes a PNG, makes the folder, picks an unused name and writes the
 * file; a failure at one of these steps returns nothing and leaves the clipboard as it was.
 * ShareFile only checks the file and resolves its path. Both finish in ToClipboard, whose outcome
 * does not change what they return. Builds for the browser swap in two JavaScript helpers for the
 * download and the clipboard.
 */
#include "engine/platform/share_sheet.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#endif

#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/user_dirs.h"
#include "engine/store/atomic_file.h"
#include "engine/store/data_paths.h"
#include "engine/store/png.h"

#ifdef __EMSCRIPTEN__
// The page hands the file to the browser, which saves it where the player keeps downloads.
EM_JS(void, DownloadFile, (const char* name, const char* path), {
    const file = UTF8ToString(path);
    const bytes = FS.readFile(file);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {
        type:
            "image/png"
    }));
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(
        function() { URL.revokeObjectURL(link.href); }, 1000);
    FS.unlink(file);
});

// Refused silently by a browser that does not allow it (no secure page, no permission).
EM_JS(void, CopyText, (const char* text), {
    if (navigator.clipboard && navigator.clipboard.writeText) {
        // UTF8ToString copies the text before the asynchronous write starts, so the caller's
        // string may go away as soon as this returns. The empty catch keeps a refusal from
        // surfacing as an unhandled rejection.
        navigator.clipboard.writeText(UTF8ToString(text)).catch(function(){});
    }
});
#endif

namespace hr {
namespace fs = std::filesystem;

namespace {

// A name not taken yet: highrise-20261223-041500.png, then -2, -3, ...
fs::path FreeName(const fs::path& dir) {
    const std::tm local = Application::LocalNow();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("highrise-") + stamp;
    fs::path candidate = dir / (base + ".png");
    std::error_code ec;
    // Two pictures in the same second share a stamp, so the second gets "-2" and the third "-3".
    // If exists fails it returns false, which ends the loop with the current candidate.
    for (int n = 2; fs::exists(candidate, ec); ++n) {
        candidate = dir / (base + "-" + std::to_string(n) + ".png");
    }
    return candidate;
}

void ToClipboard(std::string_view message, std::string_view subject) {
    // The subject stands in only when the message is empty; with both empty the clipboard keeps
    // its content. The copy also supplies the terminating zero that a string_view does not
    // promise.
    const std::string text(message.empty() ? subject : message);
    if (text.empty()) {
        return;
    }
#ifdef __EMSCRIPTEN__
    CopyText(text.c_str());
#else
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        Log::Info("no window, so the share message was not put on the clipboard");
        return;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("cannot put the share message on the clipboard: ") +
                     SDL_GetError());
    }
#endif
}

}  // namespace

fs::path ShareSheet::Folder() {
    return UserDirs::Pictures() / "Highrise";
}

std::optional<fs::path> ShareSheet::ShareImage(int width, int height,
                                               std::span<const std::uint8_t> rgba,
                                               std::string_view message, std::string_view subject) {
    // At the limit a picture takes 16384 * 4 * 16384 = 2^30 bytes, so the size computed below
    // still fits a 32-bit size_t.
    constexpr int MAX_SIDE = 16384;
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        Log::Warning("cannot share a picture of " + std::to_string(width) + "x" +
                     std::to_string(height));
        return std::nullopt;
    }
    // Widened before multiplying, so the product is not computed in int. A 1920x1080 picture has
    // rows of 7680 bytes and must come with exactly 8294400 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (rgba.size() != rowBytes * static_cast<std::size_t>(height)) {
        Log::Warning("cannot share a picture: the pixels do not match its size");
        return std::nullopt;
    }
    const std::optional<std::vector<std::uint8_t>> png = EncodePng(width, height, rgba);
    if (!png) {
        Log::Warning("cannot encode the picture");
        return std::nullopt;
    }
    const fs::path dir = Folder();
    if (!DataPaths::EnsureDir(dir)) {
        return std::nullopt;
    }
    const fs::path file = FreeName(dir);
    std::string error;
    if (!AtomicFile::Write(file, *png, &error)) {
        Log::Warning("cannot save the picture: " + error);
        return std::nullopt;
    }
#ifdef __EMSCRIPTEN__
    // DownloadFile reads the file and then unlinks it, so it has to run after the write. In the
    // browser the path returned below therefore names a file that is already gone.
    DownloadFile(file.filename().c_str(), file.c_str());
    Log::Info("picture handed to the browser as " + file.filename().string());
#else
    Log::Info("picture saved to " + file.string() +
              (subject.empty() ? "" : " (" + std::string(subject) + ")"));
#endif
    ToClipboard(message, subject);
    return file;
}

std::optional<fs::path> ShareSheet::ShareFile(const fs::path& file, std::string_view body,
                                              std::string_view subject) {
    // A missing file, a folder and a failed lookup all end up in the same refusal, because
    // is_regular_file returns false on error instead of throwing.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        Log::Warning("cannot share " + file.string() + ": not a file");
        return std::nullopt;
    }
    fs::path full = fs::absolute(file, ec);
    // A path that cannot be made absolute is still shared, just as the caller gave it.
    if (ec) {
        full = file;
    }
    Log::Info("sharing " + full.string() +
              (subject.empty() ? "" : " (" + std::string(subject) + ")"));
    ToClipboard(body, subject);
    return full;
}

}  // namespace hr
