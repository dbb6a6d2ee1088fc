/*
 * Forks a process that saves values in an endless cycle, kills it at a random moment, then reopens
 * the database and checks what is on disk. The writer reports each finished save through a pipe,
 * and the parent keeps the last iteration reported for each key. After the kill, a key may hold
 * that iteration or the one after it, and the value must be complete. Iteration numbers keep
 * growing over the rounds, so a stored value tells which save it came from.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>

#include "engine/store/database.h"
#include "engine/store/json.h"
#include "engine/store/preference_store.h"
#include "engine/store/save_store.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// Keys the writer cycles through: two texts, two integers, a record and a preference.
constexpr int KEY_COUNT = 6;
// Picks the store and the call used for a key. RunWriter and IterationOf both switch on it, so a
// new kind needs a branch in each.
enum class Kind { Text, Int, Record, Pref };
constexpr std::array<Kind, KEY_COUNT> KINDS = {Kind::Text, Kind::Text,   Kind::Int,
                                               Kind::Int,  Kind::Record, Kind::Pref};

std::string KeyName(int k) {
    return "key" + std::to_string(k);
}

// Long enough to span several pages, and different for every iteration, so a torn write
// cannot pass for a whole one.
std::string Payload(int k, std::int64_t it) {
    // The text depends on k and it alone, so IterationOf can rebuild it and compare. For k=0, it=1
    // the filler is 3000 + 7919 % 2000 = 4919 times 'b', between "k=0 it=1 " and "|end".
    std::string s = "k=" + std::to_string(k) + " it=" + std::to_string(it) + " ";
    s.append(3000 + static_cast<std::size_t>((it * 7919) % 2000), static_cast<char>('a' + it % 26));
    return s + "|end";
}

// The explicit pad fills the gap before the 64-bit field, so the layout is 4 + 4 + 8 bytes and no
// uninitialized byte goes into the pipe.
struct Ack {
    std::int32_t key;
    std::int32_t pad;
    std::int64_t iteration;
};

// Runs in the forked child and leaves only through _exit, so the child never returns into the test
// loop or runs the parent's cleanup. Exit code 2 is a failed save, 3 a failed report and 1 the 20
// second limit; the parent treats each as a test failure.
[[noreturn]] void RunWriter(const fs::path& dir, std::int64_t start, int ackFd) {
    auto db = Database::Open(dir);
    SaveStore saves(*db);
    PreferenceStore prefs(*db);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (std::int64_t it = start; std::chrono::steady_clock::now() < giveUp; ++it) {
        for (int k = 0; k < KEY_COUNT; ++k) {
            bool ok = false;
            switch (KINDS[static_cast<std::size_t>(k)]) {
                case Kind::Text:
                    ok = saves.SaveText(KeyName(k), Payload(k, it));
                    break;
                case Kind::Int:
                    // The key sits in the low four bits, which works while KEY_COUNT is at most
                    // 16. Iteration 10 of key 3 is stored as 163, and 163 % 16 = 3 and 163 / 16 =
                    // 10 give both back.
                    ok = saves.SaveInt(KeyName(k), it * 16 + k);
                    break;
                case Kind::Record: {
                    FlatRecord r;
                    r.Set("it", it).Set("payload", Payload(k, it)).Set("k", k);
                    ok = saves.SaveRecord(KeyName(k), r);
                    break;
                }
                case Kind::Pref:
                    ok = prefs.SetInt(KeyName(k), it * 16 + k);
                    break;
            }
            if (!ok) {
                _exit(2);
            }
            // Sent only after the save has returned true. Reporting earlier would claim a value
            // that a kill could still lose.
            const Ack ack{k, 0, it};
            if (write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) {
                _exit(3);
            }
        }
    }
    _exit(1);
}

// The iteration a stored value belongs to: 0 when absent, -1 when it is not a whole value.
std::int64_t IterationOf(Database& db, int k) {
    SaveStore saves(db);
    PreferenceStore prefs(db);
    const std::string key = KeyName(k);
    switch (KINDS[static_cast<std::size_t>(k)]) {
        case Kind::Text: {
            auto text = saves.LoadText(key);
            if (!text) {
                return 0;
            }
            const std::size_t at = text->find(" it=");
            if (at == std::string::npos) {
                return -1;
            }
            // Skips the four characters of " it="; stoll then stops at the space before the
            // filler.
            const std::int64_t it = std::stoll(text->substr(at + 4));
            return *text == Payload(k, it) ? it : -1;
        }
        case Kind::Int:
        case Kind::Pref: {
            std::optional<std::int64_t> v;
            if (KINDS[static_cast<std::size_t>(k)] == Kind::Int) {
                v = saves.LoadInt(key);
            } else if (prefs.HasKey(key)) {
                v = prefs.GetInt(key);
            }
            if (!v) {
                return 0;
            }
            return *v % 16 == k ? *v / 16 : -1;
        }
        case Kind::Record: {
            // LoadRecord gives nothing both for an absent key and for an unreadable record, so
            // absence is settled first.
            if (!saves.HasKey(key)) {
                return 0;
            }
            auto r = saves.LoadRecord(key);
            if (!r) {
                return -1;
            }
            const std::int64_t it = r->IntOr("it", -1);
            return r->IntOr("k", -1) == k && r->Text("payload") == Payload(k, it) ? it : -1;
        }
    }
    return -1;
}

// Collects reports until the time is up or the pipe closes. The first call in a round also sets
// how long the writer may run; the second, with -1, waits for the end of the pipe and ignores the
// deadline.
void Drain(int fd, std::array<std::int64_t, KEY_COUNT>& lastAck, std::int64_t& maxAck,
           int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (timeoutMs >= 0 && left <= 0) {
            return;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs >= 0 ? static_cast<int>(left) : -1) <= 0) {
            continue;
        }
        Ack batch[256];
        const ssize_t n = read(fd, batch, sizeof batch);
        if (n <= 0) {
            return;  // the writer is gone and everything it said has been read
        }
        // Acks are 16 bytes and pipe writes of that size are never split.
        for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(Ack)); ++i) {
            lastAck[static_cast<std::size_t>(batch[i].key)] = batch[i].iteration;
            maxAck = std::max(maxAck, batch[i].iteration);
        }
    }
}

TEST(StoreCrash, KilledWriterLeavesEveryKeyWholeOldOrNew) {
    const test::TempDir temp("highrise-crash");
    const fs::path& dir = temp.path();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(0, 150);

    std::array<std::int64_t, KEY_COUNT> committed{};  // 0 = never written
    std::int64_t start = 1;
    int roundsWithProgress = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(dir, start, fds[1]);
        }
        // While the parent held its own copy of the write end, the last Drain would never see the
        // pipe close.
        close(fds[1]);
        std::array<std::int64_t, KEY_COUNT> lastAck{};
        std::int64_t maxAck = 0;
        Drain(fds[0], lastAck, maxAck, delayMs(rng));
        kill(pid, SIGKILL);
        int status = 0;
        // The writer must be gone before the parent opens the same database.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        // Reports sent between the timeout and the kill are still in the pipe. Left unread, they
        // would make the stored values look too new.
        Drain(fds[0], lastAck, maxAck, -1);
        close(fds[0]);

        auto db = Database::Open(dir);
        ASSERT_FALSE(db->RecoveredFromDamage());
        for (int k = 0; k < KEY_COUNT; ++k) {
            const auto i = static_cast<std::size_t>(k);
            // Acknowledged means committed; at most the one write after it may have landed.
            const std::int64_t oldValue = lastAck[i] != 0 ? lastAck[i] : committed[i];
            // If key 3 was last reported at iteration 8, it may hold 8 or 9. With no report this
            // round it holds its earlier value or the round's first iteration.
            const std::int64_t newValue = lastAck[i] != 0 ? lastAck[i] + 1 : start;
            const std::int64_t found = IterationOf(*db, k);
            EXPECT_TRUE(found == oldValue || found == newValue)
                << "key " << k << ": found " << found << ", expected " << oldValue << " or "
                << newValue;
            committed[i] = found;
        }
        // The next start is two higher because one unreported iteration may be on disk: after a
        // highest report of 9 that could be 10, so the next round begins at 11.
        roundsWithProgress += maxAck > 0 ? 1 : 0;
        // Past anything the writer may have reached, acknowledged or not.
        start = std::max(maxAck, start) + 2;
    }
    // The kills must land mid-write, not only before the first one.
    EXPECT_GT(roundsWithProgress, 10);
}

}  // namespace
}  // namespace hr
