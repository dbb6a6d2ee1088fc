/*
 * Times the work between a begin and an end call and appends it to a CSV file. Each end call reads
 * the start time and load count left by the begin call before it, so the two must come in pairs.
 */
#include "app/frame_log.h"

#include <cerrno>
#include <cstring>

#include "engine/core/world.h"

namespace hr::app {

std::unique_ptr<FrameLog> FrameLog::Open(const std::string& path, std::string& error) {
    auto log = std::make_unique<FrameLog>();
    log->out_.open(path, std::ios::out | std::ios::trunc);
    if (!log->out_) {
        error = "cannot write the frame log " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    log->out_ << HEADER << '\n';
    return log;
}

void FrameLog::BeginFrame(const World& world) {
    loadsBefore_ = world.SceneLoadCount();
    start_ = std::chrono::steady_clock::now();
}

void FrameLog::EndFrame(const World& world) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
    // Only a change in the count matters: two loads in one frame still print 1.
    out_ << world.Clock().frameCount << ',' << us << ','
         << (world.SceneLoadCount() != loadsBefore_ ? 1 : 0) << '\n';
}

}  // namespace hr::app
