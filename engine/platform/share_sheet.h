#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace hr {

// Sharing on the desktop: the picture is saved where the player keeps pictures
// (<Pictures>/Highrise/highrise-YYYYMMDD-HHMMSS.png) and the message goes on the clipboard,
// ready to paste wherever the player shares it. In the browser the picture is handed to the
// browser as a download of that name instead.
class ShareSheet {
public:
    // `rgba` holds width*height pixels of 4 bytes, bottom row first (as read back from GL).
    // Returns where the picture was saved, or nothing (logged) when it could not be.
    static std::optional<std::filesystem::path> ShareImage(int width, int height,
                                                           std::span<const std::uint8_t> rgba,
                                                           std::string_view message,
                                                           std::string_view subject);
    // Shares a file that already exists: the body goes on the clipboard and its full path is
    // returned, or nothing when it is not a readable file.
    static std::optional<std::filesystem::path> ShareFile(const std::filesystem::path& file,
                                                          std::string_view body,
                                                          std::string_view subject);
    // <Pictures>/Highrise.
    static std::filesystem::path Folder();
};

}  // namespace hr
