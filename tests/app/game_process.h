#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/services/saved_data.h"

namespace hr::test {

// The game as a player runs it: its own process, with a data folder, settings and cache of
// its own (no HIGHRISE_ variable of the test's reaches it) and its output kept in files.
class GameProcess {
public:
    // Starts the game binary with `args` and --data-dir <dir>/data.
    GameProcess(const std::vector<std::string>& args, const std::filesystem::path& dir);
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    // Kills it if it still runs.
    ~GameProcess();

    // Waits until its frame log (--frame-log <dir>/frames.csv) has `frames` frames.
    bool WaitForFrames(long frames, std::chrono::milliseconds limit) const;
    // Sends it `signal`.
    void Signal(int signal) const;
    // Its wait status once it has ended; nothing (and it is killed) if it runs past `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit);
    // What it wrote to stdout so far.
    std::string Out() const;
    // What it wrote to stderr so far.
    std::string Err() const;

    // <dir>/data, its data folder.
    std::filesystem::path DataDir() const { return dir_ / "data"; }
    // <dir>/frames.csv, where a test points its --frame-log.
    std::filesystem::path FrameLog() const { return dir_ / "frames.csv"; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

// The progress record in the data folder's database; nothing when there is none.
std::optional<SavedData> StoredRecord(const std::filesystem::path& dataDir);
// The progress record in this computer's cloud copy; nothing when there is none.
std::optional<SavedData> CloudRecord(const std::filesystem::path& dataDir);

}  // namespace hr::test
