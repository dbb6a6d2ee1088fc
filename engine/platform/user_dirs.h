#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hr {

// The player's own folders and name, as the desktop defines them.
class UserDirs {
public:
    // `xdg-user-dir PICTURES` when it names a folder other than home, else ~/Pictures.
    static std::filesystem::path Pictures();
    // The name of the user's account record: its full name (the GECOS field up to the first
    // comma), else the login name; else $USER, else "Player".
    static std::string SystemUserName();
    // The full name in `gecos` (up to the first comma, without surrounding blanks), else
    // `login`.
    static std::string FullNameOr(std::string_view gecos, std::string_view login);
};

}  // namespace hr
