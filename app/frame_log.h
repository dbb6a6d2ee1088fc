#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace hr {
class World;
}

namespace hr::app {

// The --frame-log file: a header line, then one CSV line per frame with its number, the time
// its work took in microseconds (the world's step, drawing included; waiting for the display
// not) and whether it loaded a scene (1) or not (0). Lines are buffered and written as the
// buffer fills, and at the end.
class FrameLog {
public:
    // The file's first line.
    static constexpr const char* HEADER = "frame,work_us,reload";

    // Null, with the reason in `error`, when the file cannot be written.
    static std::unique_ptr<FrameLog> Open(const std::string& path, std::string& error);

    // Around each frame's step.
    void BeginFrame(const World& world);
    // Writes the frame's line.
    void EndFrame(const World& world);

private:
    std::ofstream out_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t loadsBefore_ = 0;
};

}  // namespace hr::app
