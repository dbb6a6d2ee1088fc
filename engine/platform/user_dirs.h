#pragma once

#include <filesystem>
#include <string>

namespace hr {

// The player's own folders and name, as the desktop defines them.
class UserDirs {
public:
    // `xdg-user-dir PICTURES` when it names a folder other than home, else ~/Pictures.
    static std::filesystem::path Pictures();
    // The login name from the password database, else $USER, else "Player".
    static std::string SystemUserName();
};

}  // namespace hr
