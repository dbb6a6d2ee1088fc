/*
 * Starts the game as a child process, watches it through the files it writes, and reads its saved
 * records back from disk. The constructor builds arguments and environment, sends both output
 * streams to files and keeps the process id, which the waiting, signalling and destroying code
 * shares. An id above zero means a child that still has to be reaped; Wait and a failed start set
 * it to -1. The two record readers work on the data folder alone, so they can be used after the
 * process has ended.
 */
#include "tests/app/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/local_game_services.h"
#include "engine/store/database.h"
#include "engine/store/save_store.h"
#include "game/services/game_services.h"

extern char** environ;

namespace hr::test {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so callers may poll before the child has
// made it.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

GameProcess::GameProcess(const std::vector<std::string>& args, const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "cache");
    std::vector<std::string> argv = {HIGHRISE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--data-dir", DataDir().string()});
    std::vector<std::string> env;
    // Copies the test's environment without the entries that are set or must be absent below;
    // leaving the old XDG entries in would give the child two values for one name.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("HIGHRISE_") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("XDG_CACHE_HOME=")) {
            env.emplace_back(entry);
        }
    }
    env.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
    env.push_back("XDG_CACHE_HOME=" + (dir_ / "cache").string());

    // The pointers lead into the strings' own buffers, so argv and env must stay unchanged until
    // the spawn call is over.
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (std::string& t : texts) {
            out.push_back(t.data());
        }
        // The spawn call finds the end of both lists by this null entry.
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argp = pointers(argv);
    std::vector<char*> envp = pointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (dir_ / "out.txt").string();
    const std::string err = (dir_ / "err.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&pid_, argp[0], &files, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(rc, 0) << "cannot start " << argp[0] << ": " << std::strerror(rc);
    if (rc != 0) {
        // Keeps the later pid_ > 0 checks honest: kill with -1 would signal every process the test
        // may reach.
        pid_ = -1;
    }
}

GameProcess::~GameProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaps the killed child so that no zombie is left behind.
        waitpid(pid_, nullptr, 0);
    }
}

bool GameProcess::WaitForFrames(long frames, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Reads the whole log again on every round; waiting for 10 frames takes 11 line ends.
        const std::string log = ReadAll(FrameLog());
        // The header line, then one line per frame.
        if (std::count(log.begin(), log.end(), '\n') > frames) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void GameProcess::Signal(int signal) const {
    ASSERT_GT(pid_, 0);
    ASSERT_EQ(kill(pid_, signal), 0);
}

std::optional<int> GameProcess::Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        // WNOHANG makes this return 0 at once while the child runs, which leaves the time limit to
        // the loop.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Once reaped, the id may be given to another process, so it is forgotten before the
            // destructor could kill it.
            pid_ = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << "the game did not end in time";
            return std::nullopt;  // the destructor kills it
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

std::string GameProcess::Out() const {
    return ReadAll(dir_ / "out.txt");
}

std::string GameProcess::Err() const {
    return ReadAll(dir_ / "err.txt");
}

std::optional<SavedData> StoredRecord(const fs::path& dataDir) {
    // Looks for the file first, so a missing database gives nothing without one being opened.
    if (!fs::exists(dataDir / Database::FILE_NAME)) {
        return std::nullopt;
    }
    std::unique_ptr<Database> db = Database::Open(dataDir);
    const std::optional<std::string> text = SaveStore(*db).LoadText(GameServices::SAVE_KEY);
    return text ? SavedData::FromJson(*text) : std::nullopt;
}

std::optional<SavedData> CloudRecord(const fs::path& dataDir) {
    const fs::path dir = dataDir / "cloud" / GameServices::CLOUD_SAVE_NAME;
    // The first line of the device id file names the save; with no line end in it, substr takes
    // the whole text.
    const std::string device = ReadAll(dataDir / LocalGameServices::DEVICE_ID_FILE);
    const fs::path file = dir / (device.substr(0, device.find('\n')) +
                                 std::string(LocalGameServices::SAVE_EXTENSION));
    if (!fs::exists(file)) {
        return std::nullopt;
    }
    const LocalGameServices::SaveFile save = LocalGameServices::ParseSaveFile(ReadAll(file));
    EXPECT_EQ(save.status, LocalGameServices::SaveFile::Status::Ok) << save.problem;
    return SavedData::FromJson(GameServices::FromBytes(save.data));
}

}  // namespace hr::test
