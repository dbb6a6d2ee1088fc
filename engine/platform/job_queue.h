#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace hr {

class FrameDispatcher;

// Where a job queue runs its jobs' work.
enum class JobMode {
    // On a thread of the queue's own, started with the first job: the frame never waits.
    Worker,
    // On the frame thread, as a step of the next frame: for builds without threads, and for
    // tests that count frames.
    FrameSteps,
};

// Work that may wait on a disk or the network, kept out of the frame. Each job's work runs
// away from the frame, one job at a time in the order pushed; its completion then runs on the
// frame thread, on a later frame, in the same order (never inside the call that pushed it).
// Push and Flush belong to the frame thread. Work runs on another thread: it must capture
// only what it owns (values, shared state), never the object that pushed it.
class JobQueue {
public:
    // The part of a job that runs away from the frame.
    using Work = std::function<void()>;
    // The part that then runs on the frame thread.
    using Done = std::function<void()>;

    // Completions go to `dispatcher`'s later frames.
    static std::unique_ptr<JobQueue> Make(JobMode mode, FrameDispatcher& dispatcher);
    // Completions go to the current World's later frames.
    static std::unique_ptr<JobQueue> Make(JobMode mode);

    // Work already pushed still runs (for at most a short while); completions not yet run
    // never do.
    virtual ~JobQueue() = default;

    // Either may be empty: a job without work is a completion kept in order with the others.
    virtual void Push(Work work, Done done = {}) = 0;
    // Runs every job pushed so far to its end, completions included, and the jobs those
    // completions push in turn, for at most `limit`. False when time ran out first; what is
    // left stays queued.
    virtual bool Flush(std::chrono::milliseconds limit) = 0;
    // Jobs whose completion has not run yet.
    virtual std::size_t Pending() const = 0;
};

}  // namespace hr
