#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace hr::app {

// A fresh folder under the system's temporary folder, for runs that must leave the player's
// progress alone (headless and autoplay runs); removed with all it holds when the object goes.
class ScratchDir {
public:
    // Null, with the reason in `error`, when no folder could be made.
    static std::unique_ptr<ScratchDir> Make(std::string& error);
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    // The folder itself.
    const std::filesystem::path& Path() const { return path_; }

private:
    explicit ScratchDir(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace hr::app
