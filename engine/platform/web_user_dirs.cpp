#include "engine/platform/user_dirs.h"

namespace hr {

// A page has no folders of the player's and no login: pictures are handed to the browser as
// downloads (ShareSheet), and the player is "Player" unless the settings name one.
std::filesystem::path UserDirs::Pictures() {
    return "/tmp/pictures";
}

std::string UserDirs::SystemUserName() {
    return "Player";
}

}  // namespace hr
