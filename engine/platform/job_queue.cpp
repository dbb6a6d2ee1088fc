#include "engine/platform/job_queue.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/frame_dispatcher.h"

namespace hr {
namespace {

// How long a queue that goes gives its worker to finish the work already pushed (saves must
// land); past that the worker is left to finish on its own.
constexpr auto FINISH_ON_CLOSE = std::chrono::seconds(2);

struct Job {
    JobQueue::Work work;
    JobQueue::Done done;
    bool finished = false;  // guarded by Shared::mutex
    std::string error;      // what the work threw, told on the frame thread
};

// What the frame thread and the worker share; the worker holds it too, so a worker left to
// finish after its queue went still has it.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> todo;   // work not taken yet, oldest first
    std::deque<std::shared_ptr<Job>> order;  // jobs whose completion has not run, in order
    bool busy = false;                       // the worker is in a job's work
    bool stopping = false;
};

void RunWork(Job& job) {
    try {
        job.work();
    } catch (const std::exception& e) {
        job.error = e.what();
    } catch (...) {
        job.error = "unknown exception";
    }
}

void WorkerLoop(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    while (true) {
        s.changed.wait(lock, [&] { return s.stopping || !s.todo.empty(); });
        if (s.todo.empty()) {
            return;  // stopping, and nothing left to do
        }
        std::shared_ptr<Job> job = std::move(s.todo.front());
        s.todo.pop_front();
        s.busy = true;
        lock.unlock();
        RunWork(*job);
        lock.lock();
        job->finished = true;
        s.busy = false;
        s.changed.notify_all();
    }
}

class LocalJobQueue final : public JobQueue {
public:
    LocalJobQueue(JobMode mode, FrameDispatcher& dispatcher)
        : mode_(mode), dispatcher_(dispatcher), shared_(std::make_shared<Shared>()) {}

    ~LocalJobQueue() override {
        alive_.reset();  // a collector still posted does nothing now
        if (!worker_.joinable()) {
            RunSteps(SIZE_MAX);  // frame steps: the work left runs here
            return;
        }
        Shared& s = *shared_;
        std::unique_lock lock(s.mutex);
        s.stopping = true;
        s.changed.notify_all();
        if (!s.changed.wait_for(lock, FINISH_ON_CLOSE, [&] { return s.todo.empty() && !s.busy; })) {
            lock.unlock();
            Log::Warning("background work did not finish in time; leaving it to end on its own");
            worker_.detach();
            return;
        }
        lock.unlock();
        worker_.join();
    }

    void Push(Work work, Done done) override {
        auto job = std::make_shared<Job>();
        job->work = std::move(work);
        job->done = std::move(done);
        const bool hasWork = static_cast<bool>(job->work);
        if (hasWork && mode_ == JobMode::Worker) {
            StartWorker();
        }
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->order.push_back(job);
            if (hasWork) {
                shared_->todo.push_back(job);
            } else {
                job->finished = true;
            }
        }
        if (hasWork && mode_ == JobMode::Worker) {
            shared_->changed.notify_all();
        }
        PostCollector();
    }

    bool Flush(std::chrono::milliseconds limit) override {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const std::weak_ptr<bool> alive = alive_;
        Shared& s = *shared_;
        while (true) {
            if (mode_ == JobMode::FrameSteps) {
                RunSteps(SIZE_MAX);
            }
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(s.mutex);
                if (s.order.empty()) {
                    return true;
                }
                job = s.order.front();
                if (!s.changed.wait_until(lock, deadline, [&] { return job->finished; })) {
                    return false;
                }
                s.order.pop_front();
            }
            Complete(*job);
            if (alive.expired()) {
                return true;  // a completion ended the queue's owner
            }
        }
    }

    std::size_t Pending() const override {
        const std::lock_guard lock(shared_->mutex);
        return shared_->order.size();
    }

private:
    void StartWorker() {
        if (worker_.joinable()) {
            return;
        }
        try {
            worker_ = std::thread(WorkerLoop, shared_);
        } catch (const std::system_error& e) {
            // Slower, but nothing is lost: the work runs in the frames instead.
            Log::Warning(std::string("no worker thread for background work (") + e.what() +
                         "); running it in the frame loop");
            mode_ = JobMode::FrameSteps;
        }
    }

    void PostCollector() {
        if (collectorPosted_) {
            return;
        }
        collectorPosted_ = true;
        dispatcher_.Post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) {
                Collect(alive);
            }
        });
    }

    // Runs up to `count` of the waiting jobs' work here, on the frame thread.
    void RunSteps(std::size_t count) {
        Shared& s = *shared_;
        for (std::size_t i = 0; i < count; ++i) {
            std::shared_ptr<Job> job;
            {
                const std::lock_guard lock(s.mutex);
                if (s.todo.empty()) {
                    return;
                }
                job = std::move(s.todo.front());
                s.todo.pop_front();
            }
            RunWork(*job);
            const std::lock_guard lock(s.mutex);
            job->finished = true;
        }
    }

    // A frame's share: the completions of finished jobs, oldest first, up to the first job
    // still running; then a look again next frame while any are left.
    void Collect(const std::weak_ptr<bool>& alive) {
        collectorPosted_ = false;
        Shared& s = *shared_;
        if (mode_ == JobMode::FrameSteps) {
            std::size_t queued = 0;
            {
                const std::lock_guard lock(s.mutex);
                queued = s.todo.size();
            }
            RunSteps(queued);  // what completions push now waits for the next frame
        }
        while (true) {
            std::shared_ptr<Job> job;
            {
                const std::lock_guard lock(s.mutex);
                if (s.order.empty() || !s.order.front()->finished) {
                    break;
                }
                job = std::move(s.order.front());
                s.order.pop_front();
            }
            Complete(*job);
            if (alive.expired()) {
                return;
            }
        }
        if (Pending() > 0) {
            PostCollector();
        }
    }

    static void Complete(Job& job) {
        if (!job.error.empty()) {
            Log::Error("background work threw: " + job.error);
        }
        if (job.done) {
            CatchAndLog(job.done, [] { return "a background job's completion"; });
        }
    }

    JobMode mode_;
    FrameDispatcher& dispatcher_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    bool collectorPosted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<JobQueue> JobQueue::Make(JobMode mode, FrameDispatcher& dispatcher) {
    return std::make_unique<LocalJobQueue>(mode, dispatcher);
}

std::unique_ptr<JobQueue> JobQueue::Make(JobMode mode) {
    return Make(mode, FrameDispatcher::ToWorld());
}

}  // namespace hr
