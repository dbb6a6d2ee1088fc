#pragma once

#include <filesystem>

namespace hr {

// Where the game keeps its files on this computer.
//
// Data directory, first that applies:
//   1. the directory given on the command line (--data-dir DIR),
//   2. $HIGHRISE_DATA_DIR,
//   3. $XDG_DATA_HOME/highrise,
//   4. ~/.local/share/highrise.
// (The settings put their DataDir between 2 and 3.)
// Config directory: $XDG_CONFIG_HOME/highrise, else ~/.config/highrise.
// Cache directory: $XDG_CACHE_HOME/highrise, else ~/.cache/highrise.
// Relative values of these variables are ignored, as the XDG base directory rules require.
class DataPaths {
public:
    // The data directory by the rules above; `commandLineDir` wins when given.
    static std::filesystem::path DataDir(const std::filesystem::path& commandLineDir = {});
    // Where the settings file lives.
    static std::filesystem::path ConfigDir();
    // Where content that can always be made again (synthesised music) is kept.
    static std::filesystem::path CacheDir();
    // $HOME, else the home directory from the password database.
    static std::filesystem::path HomeDir();

    // Creates `dir` and its parents when missing. False (and an error in the log) when it
    // cannot be made or exists as something other than a directory.
    static bool EnsureDir(const std::filesystem::path& dir);
};

}  // namespace hr
