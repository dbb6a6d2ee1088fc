/*
 * Puts the job queue through its two modes, on a worker and as frame steps, and expects the same
 * order of work and completions from both. Work functions write to shared objects, while
 * completions append to a list that the test reads after stepping the world or flushing the queue.
 * The last test uses the worker mode alone, since its first job blocks until the test itself
 * releases it.
 */
#include "engine/platform/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using namespace std::chrono_literals;

// Work that waits until the test lets it go.
struct Gate {
    std::atomic<bool> open = false;
    void Wait() const { open.wait(false); }
    void Open() {
        // The store has to come before the notify: a thread woken while the value is still false
        // would go back to sleep. A Wait that starts after this returns at once.
        open = true;
        open.notify_all();
    }
};

class JobQueueTest : public ::testing::TestWithParam<JobMode> {
protected:
    JobQueueTest() { test::CaptureLog(); }
    bool OnWorker() const { return GetParam() == JobMode::Worker; }

    test::TestWorld tw;
    std::unique_ptr<JobQueue> jobs = JobQueue::Make(GetParam());
    std::vector<std::string> done;
};

INSTANTIATE_TEST_SUITE_P(Modes, JobQueueTest,
                         ::testing::Values(JobMode::Worker, JobMode::FrameSteps),
                         [](const ::testing::TestParamInfo<JobMode>& info) {
                             return info.param == JobMode::Worker ? "OnAWorker" : "AsFrameSteps";
                         });

TEST_P(JobQueueTest, CompletionsComeOnALaterFrameInTheOrderAsked) {
    auto ran = std::make_shared<std::atomic<int>>(0);
    jobs->Push([ran] { ++*ran; }, [this] { done.push_back("write"); });
    jobs->Push({}, [this] { done.push_back("answer"); });
    jobs->Push([] { throw std::runtime_error("disk gone"); }, [this] { done.push_back("failed"); });
    jobs->Push([ran] { ++*ran; });
    EXPECT_TRUE(done.empty()) << "nothing inside the call";
    EXPECT_EQ(jobs->Pending(), 4u);
    // A worker finishes in its own time, so frames are stepped until nothing is pending, for at
    // most ten seconds. As frame steps, a single frame has to clear all four jobs.
    if (OnWorker()) {
        ASSERT_TRUE(tw.StepUntilFor([&] { return jobs->Pending() == 0; }, 10s));
    } else {
        tw.Step();
    }
    EXPECT_EQ(done, (std::vector<std::string>{"write", "answer", "failed"}));
    // The first and fourth jobs each add one, so 2 shows that the throw in the third did not stop
    // the queue.
    EXPECT_EQ(ran->load(), 2);
    EXPECT_EQ(jobs->Pending(), 0u);
    EXPECT_TRUE(Log::Contains("background work threw: disk gone"));
}

TEST_P(JobQueueTest, FlushRunsWhatCompletionsAskForInTurn) {
    auto files = std::make_shared<std::vector<std::string>>();
    // An open whose completion then asks for the write, as a cloud save does.
    jobs->Push([files] { files->push_back("opened"); },
               [this, files] {
                   done.push_back("open done");
                   jobs->Push([files] { files->push_back("written"); },
                              [this] { done.push_back("write done"); });
               });
    EXPECT_TRUE(jobs->Flush(10s));
    EXPECT_EQ(*files, (std::vector<std::string>{"opened", "written"}));
    EXPECT_EQ(done, (std::vector<std::string>{"open done", "write done"}));
    EXPECT_EQ(jobs->Pending(), 0u);
}

TEST_P(JobQueueTest, WorkAlreadyAskedForLandsWhenTheQueueGoesButNoCompletionRuns) {
    auto files = std::make_shared<std::vector<std::string>>();
    jobs->Push([files] { files->push_back("a"); }, [this] { done.push_back("a"); });
    jobs->Push([files] { files->push_back("b"); }, [this] { done.push_back("b"); });
    jobs.reset();
    // These frames give a stray completion the chance to run; without them the empty list below
    // would prove little.
    tw.Step(2);
    EXPECT_EQ(*files, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(done.empty());
}

// A job held on the disk costs the frames nothing; a flush waits for it only as long as it
// is told to, and what it left arrives later.
TEST(JobQueueOnAWorker, ASlowJobHoldsUpNoFrameAndABoundedFlush) {
    test::TestWorld tw;
    auto gate = std::make_shared<Gate>();
    // Declared before the queue so that it is destroyed after it, because the completions hold a
    // reference to this list.
    std::vector<std::string> done;
    auto jobs = JobQueue::Make(JobMode::Worker);
    jobs->Push([gate] { gate->Wait(); }, [&] { done.push_back("slow"); });
    jobs->Push({}, [&] { done.push_back("after"); });
    tw.Step(20);
    EXPECT_TRUE(done.empty()) << "an answer overtook the job before it";
    EXPECT_FALSE(jobs->Flush(20ms));
    EXPECT_EQ(jobs->Pending(), 2u);
    // The checks above do not end the test when they fail, so the gate opens either way and the
    // worker is freed.
    gate->Open();
    ASSERT_TRUE(tw.StepUntilFor([&] { return done.size() == 2; }, 10s));
    EXPECT_EQ(done, (std::vector<std::string>{"slow", "after"}));
}

}  // namespace
}  // namespace hr
