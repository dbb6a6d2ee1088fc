/*
 * Keeps a game's cloud saves, achievements, leaderboards and event counts as plain files on this
 * computer. Calls check their arguments on the frame thread, hand disk work to the job queue, and
 * deliver results from a completion on a later frame. Work lambdas never touch `state_`: they get
 * copies or shared objects, and the completions carry what they found back into it. A saved game
 * is a folder with one file per computer; opening one picks a version and issues a handle, which
 * reading, committing and setting aside then need. Achievements, boards and events live in memory,
 * are loaded once at construction, and are rewritten whole after a change. Initialise must have
 * signed in before a call that goes through CheckReady is accepted.
 */
#include "engine/platform/local_game_services.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/safe_name.h"
#include "engine/store/atomic_file.h"
#include "engine/store/data_paths.h"
#include "engine/store/json.h"

namespace hr {
namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::milliseconds;
using TimePoint = std::chrono::system_clock::time_point;

namespace {

// The browser keeps the progress itself: a saved game beside it in the same storage would be
// no copy at all. There, opening one is refused without a word, and the game goes on with its
// local record.
#ifdef __EMSCRIPTEN__
constexpr bool NO_CLOUD_COPY = true;
#else
constexpr bool NO_CLOUD_COPY = false;
#endif

// Written into each save header by CommitSavedGame and compared in ParseSaveFile. A file with
// another number is not opened, and another computer's is left where it is.
constexpr std::int64_t SAVE_FORMAT = 1;
constexpr std::string_view HEADER_KEYS[] = {"format", "description", "playedMs", "savedAt", "size"};
// The state file nests achievements and boards by id, and a board's entries in a list.
constexpr int MAX_STATE_DEPTH = 6;
// The id file DeviceIdIn writes is 17 bytes, 16 digits and a newline, so this leaves ample room.
constexpr std::size_t MAX_DEVICE_ID_BYTES = 64;
// A saved time later than this ahead of the clock is taken as unknown, not as the newest.
constexpr auto MAX_FUTURE = std::chrono::hours(24);
// Milliseconds that still fit the clock's nanoseconds (about the year 2255).
constexpr std::int64_t MAX_TIME_MS = 9'000'000'000'000;

// Whole milliseconds since the epoch, the unit both save headers and the state file use. Anything
// finer is dropped, so a time read back can be slightly earlier than the one stored.
std::int64_t ToMs(TimePoint t) {
    return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
}
// Times come from files: one out of the clock's range must not wrap.
TimePoint FromMs(std::int64_t ms) {
    // On a clock that counts nanoseconds in 64 bits, the limit of 9e12 ms becomes 9e18 ns, just
    // under the maximum of about 9.22e18. Without the clamp a larger number in a file would
    // overflow in the conversion.
    return TimePoint(milliseconds(std::clamp(ms, -MAX_TIME_MS, MAX_TIME_MS)));
}

// Local time as eight digits, a dash and six digits: 15 characters and the terminator, well inside
// the buffer. It has no character that file names forbid. Callers make it on the frame thread and
// pass the text into the work.
std::string Stamp(TimePoint t) {
    const std::tm local = Application::ToLocal(t);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Exactly 16 lower-case hex digits, the form NewDeviceId makes. The id becomes a file name in
// every saved game's folder, so text of another shape in the id file is not used.
bool IsDeviceId(std::string_view id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string NewDeviceId() {
    std::random_device rd;
    // Two draws of 32 bits fill the upper and lower halves of one 64-bit value.
    const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id(16, '0');
    for (int i = 0; i < 16; ++i) {
        // Takes four bits at a time from the low end, so the lowest digit comes first: a value
        // ending in 0x2f gives an id starting with "f2". The order does not matter, as the id is
        // never turned back into a number.
        id[static_cast<std::size_t>(i)] = HEX[(v >> (i * 4)) & 0xf];
    }
    return id;
}

// One version of a saved game found in the cloud folder.
struct Version {
    // The size and write time below are taken at the scan, so that a commit can later tell whether
    // this file is still the one that was read.
    fs::path file;
    std::string device;  // the file name without the extension
    SavedGameMetadata metadata;
    std::vector<std::uint8_t> data;
    std::uintmax_t size = 0;
    fs::file_time_type writeTime{};
};

using SaveFile = LocalGameServices::SaveFile;

// Moves an unreadable file out of the way under a dated name that no scan reads as a version.
// Where it went, or nothing (said in `warnings`) when it cannot be moved. Runs off the frame
// thread: what it has to say goes to `warnings`, for the frame thread to log.
std::optional<fs::path> MoveAside(const fs::path& file, const std::string& why,
                                  const std::string& stamp, std::vector<std::string>& warnings) {
    // Mark and stamp go after the extension, so the new name no longer ends in SAVE_EXTENSION and
    // ScanVersions passes it by. When the name is taken, a number is added: "-2", then "-3", so an
    // earlier file kept in the same second is not replaced.
    const std::string base = file.string() + std::string(LocalGameServices::SET_ASIDE_MARK) + stamp;
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found; ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(file, target, ec);
    if (ec) {
        warnings.push_back("the unreadable saved game " + file.string() +
                           " cannot be moved aside: " + ec.message());
        return std::nullopt;
    }
    AtomicFile::SyncDir(file.parent_path());
    warnings.push_back("the saved game " + file.string() + " is unreadable (" + why +
                       "); kept it as " + target.string());
    return target;
}

// Every complete version in `dir`; a missing folder has none. Unreadable versions are moved
// aside (into `setAside`), except one that may still be arriving from another computer.
bool ScanVersions(const fs::path& dir, const std::string& ourDevice, const std::string& stamp,
                  std::vector<Version>& out, std::vector<std::string>& setAside,
                  std::vector<std::string>& warnings, std::string& error) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        return true;
    }
    fs::directory_iterator it(dir, ec);
    if (ec) {
        error = "cannot read " + dir.string() + ": " + ec.message();
        return false;
    }
    constexpr std::size_t MAX_FILE_BYTES = LocalGameServices::MAX_SAVE_BYTES + 4096;
    for (const fs::directory_entry& entry : it) {
        // Names are judged before anything is opened, so files already set aside and foreign files
        // cost nothing more.
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') || !name.ends_with(LocalGameServices::SAVE_EXTENSION)) {
            continue;  // hidden files include our own unfinished temporary files
        }
        // Never follow a link out of the cloud folder.
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) {
            continue;
        }
        // Each computer writes under its own id, so the name without its extension tells whose
        // version this is.
        const std::string device = entry.path().stem().string();
        SaveFile parsed;
        const std::uintmax_t size = entry.file_size(ec);
        std::string readError;
        std::optional<std::string> content;
        if (ec || size > MAX_FILE_BYTES) {
            parsed.problem = "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        } else if (content = AtomicFile::Read(entry.path(), MAX_FILE_BYTES, &readError); !content) {
            // A file that cannot be read just now is left in place and may be read at a later
            // open. Only one judged bad is moved.
            warnings.push_back("skipping saved game: " + readError);
            continue;
        } else {
            parsed = LocalGameServices::ParseSaveFile(*content);
        }
        // Only this computer writes its own file, and whole: there is nothing to wait for.
        if (parsed.status == SaveFile::Status::Incomplete && device != ourDevice) {
            warnings.push_back("skipping saved game " + entry.path().string() +
                               " for now: " + parsed.problem);
            continue;
        }
        if (parsed.status != SaveFile::Status::Ok) {
            // The loop goes on whether or not the move works: one bad file does not keep the other
            // versions from being opened. Only files really moved are reported in `setAside`.
            if (auto kept = MoveAside(entry.path(), parsed.problem, stamp, warnings)) {
                setAside.push_back(kept->string());
            }
            continue;
        }
        Version v;
        v.file = entry.path();
        v.device = device;
        v.metadata = std::move(parsed.metadata);
        v.data = std::move(parsed.data);
        v.size = size;
        v.writeTime = entry.last_write_time(ec);
        out.push_back(std::move(v));
    }
    return true;
}

// The saved time for choosing between versions; one far past `now` counts as unknown.
std::int64_t OrderMs(const Version& v, TimePoint now) {
    return v.metadata.savedAt > now + MAX_FUTURE ? 0 : ToMs(v.metadata.savedAt);
}

// Returns a pointer into `versions`, valid only while that vector is unchanged, or null when it is
// empty.
const Version* Choose(const std::vector<Version>& versions, ConflictPolicy policy,
                      const std::string& ourDevice, TimePoint now) {
    if (versions.empty()) {
        return nullptr;
    }
    // This computer's own version wins here however old it is. When it has none, the choice falls
    // through to the most recent save.
    if (policy == ConflictPolicy::UseOriginal) {
        for (const Version& v : versions) {
            if (v.device == ourDevice) {
                return &v;
            }
        }
        policy = ConflictPolicy::MostRecentlySaved;
    }
    // Tuples compare left to right; the file name keeps the choice the same on every computer.
    auto key = [&](const Version& v) {
        const bool ours = v.device == ourDevice;
        return policy == ConflictPolicy::LongestPlaytime
                   ? std::make_tuple(v.metadata.playedTime.count(), OrderMs(v, now), ours,
                                     v.file.filename().string())
                   : std::make_tuple(OrderMs(v, now), v.metadata.playedTime.count(), ours,
                                     v.file.filename().string());
    };
    return &*std::max_element(versions.begin(), versions.end(),
                              [&](const Version& a, const Version& b) { return key(a) < key(b); });
}

// What a version looked like at open. CommitSavedGame removes the file only if its size and write
// time still match.
struct Seen {
    fs::path file;
    std::uintmax_t size;
    fs::file_time_type writeTime;
};

}  // namespace

// Achievements, leaderboards and events: what the state file holds.
struct LocalGameServices::Records {
    // `steps` and `percent` can move separately, since progress may be reported either way;
    // UnlockNow brings them together. With `totalSteps` at 0, counting steps alone never unlocks.
    struct Achievement {
        int steps = 0;
        int totalSteps = 0;
        double percent = 0.0;
        bool unlocked = false;
        std::int64_t unlockedAt = 0;
    };
    struct Board {
        // Best score by player name. It is kept even when the score is too low for `top`.
        std::map<std::string, std::int64_t> best;
        // Sorted from the highest score down and cut at MAX_LEADERBOARD_ENTRIES. ReportScore's
        // binary search relies on that order.
        std::vector<LeaderboardEntry> top;
    };
    std::map<std::string, Achievement, std::less<>> achievements;
    std::map<std::string, Board, std::less<>> boards;
    std::map<std::string, std::int64_t, std::less<>> events;
};

// Belongs to the frame thread: public calls and completions use it without a lock, which is right
// only as long as no work lambda reaches into it.
struct LocalGameServices::State {
    struct OpenSave {
        // Also the name of the save's folder under the cloud folder.
        std::string name;
        fs::path chosen;  // the version read, if any
        // Bytes of the chosen version, held from open on. ReadSavedGame answers from here and does
        // not go back to the disk.
        std::vector<std::uint8_t> data;
        // Other computers' versions seen at open. The commit was made from what the game read,
        // so it replaces them all; each is removed unless it changed in the meantime.
        std::vector<Seen> superseded;
    };

    bool initialised = false;
    bool signedIn = false;
    // Raised by Initialise and SignOut. A completion holds the value from when its job was pushed;
    // a different value now means the session it belonged to is over, even if the player has
    // signed in again since.
    std::uint64_t signInAttempt = 0;
    // Filled in by the first sign-in that succeeds, and kept through SignOut.
    std::string deviceId;
    std::string player;
    // Handles ready for use. A handle is taken out while its commit or set-aside runs, so a second
    // one on it meanwhile is answered with NotOpen.
    std::map<SavedGameHandle, OpenSave> open;
    // Raised before each use and never reset, so the first handle is 1 and an old handle cannot
    // come to mean a newer save.
    SavedGameHandle lastHandle = 0;
    Records records;
};

// The state file's next content, shared with the job that writes it: a change made while that
// job waits replaces the content and joins its completions, so a burst of changes is one write.
struct LocalGameServices::StateWrite {
    // Guards the three members below, which the frame thread and the job's work both use.
    std::mutex mutex;
    // A full copy of the records, not a list of changes: the latest copy contains the earlier
    // ones, so replacing it loses nothing.
    std::optional<Records> next;
    std::vector<Completion> waiting;
    bool queued = false;  // a write job is queued and has not taken `next` yet
};

LocalGameServices::LocalGameServices(const Settings& settings, std::unique_ptr<JobQueue> jobs)
    : settings_(settings),
      state_(std::make_unique<State>()),
      stateWrite_(std::make_shared<StateWrite>()),
      jobs_(jobs ? std::move(jobs) : JobQueue::Make(JobMode::Worker)) {
    const fs::path dataDir = settings_.DataDir();
    for (std::string_view file : {STATE_FILE, DEVICE_ID_FILE}) {
        // Temporaries left by a write that was cut short are cleared before this object pushes any
        // write of its own.
        AtomicFile::RemoveStaleTemporaries(dataDir, file);
    }
    // Runs directly on the calling thread rather than through the queue, so achievements and
    // scores can be read as soon as construction ends.
    LoadState();
}

// Defined here because the header only declares State, and destroying the owned state needs its
// full type. Completions capture `this`; that holds because destroying the queue drops those not
// yet run.
LocalGameServices::~LocalGameServices() = default;

bool LocalGameServices::FinishPending(std::chrono::milliseconds limit) {
    return jobs_->Flush(limit);
}

void LocalGameServices::Later(std::function<void()> job) {
    // With no work of its own, the job still takes its place in the queue. An answer known at once
    // therefore reaches the game on a later frame, after the completions of jobs pushed before it,
    // and never inside the call that asked.
    jobs_->Push({}, std::move(job));
}

// For outcomes known without disk work. An error is logged now, even when there is no completion
// to receive it; the completion itself waits for a later frame.
void LocalGameServices::Finish(const Completion& done, ServiceResult result) {
    if (!result.Ok()) {
        Log::Warning(result.error);
    }
    if (done) {
        Later([done, result = std::move(result)] { done(result); });
    }
}

// ---------------------------------------------------------------- version files

LocalGameServices::SaveFile LocalGameServices::ParseSaveFile(std::string_view content) {
    SaveFile out;
    const std::size_t newline = content.find('\n');
    if (newline == std::string_view::npos) {
        out.problem = "no header";
        return out;
    }
    JsonReadResult header = Json::Read(content.substr(0, newline), HEADER_KEYS);
    if (!header) {
        out.problem = "the header is unreadable: " + header.error;
        return out;
    }
    const FlatRecord& h = *header.record;
    // With the newline at index 10 in a file of 14 bytes, the body is 14 - 10 - 1 = 3 bytes, and
    // the header must say 3. Only the first newline counts, so the body may contain more of them.
    const std::size_t bodySize = content.size() - newline - 1;
    if (h.IntOr("format", 0) != SAVE_FORMAT) {
        out.status = SaveFile::Status::Incomplete;
        out.problem = "not a format this game knows";
        return out;
    }
    // A header without a size gives -1, which no body length equals, so it is refused as well.
    if (h.IntOr("size", -1) != static_cast<std::int64_t>(bodySize)) {
        out.status = SaveFile::Status::Incomplete;
        out.problem = "not as long as its header says";
        return out;
    }
    out.status = SaveFile::Status::Ok;
    out.metadata.description = h.TextOr("description", "");
    // Negative play time counts as zero, the same rule CommitSavedGame applies when writing.
    out.metadata.playedTime = milliseconds(std::max<std::int64_t>(0, h.IntOr("playedMs", 0)));
    out.metadata.savedAt = FromMs(h.IntOr("savedAt", 0));
    out.data.assign(content.begin() + static_cast<std::ptrdiff_t>(newline) + 1, content.end());
    return out;
}

// ---------------------------------------------------------------- sign-in

namespace {

// What signing in found on disk.
struct SignInFound {
    // Written by the work and read by the completion to decide between the two sign-in events.
    std::string problem;  // why sign-in fails; empty when it succeeds
    std::string deviceId;
    std::vector<std::string> warnings;
    int temporariesRemoved = 0;
};

// This computer's id, made and kept on first use.
std::string DeviceIdIn(const fs::path& dataDir, std::vector<std::string>& warnings) {
    const fs::path idFile = dataDir / LocalGameServices::DEVICE_ID_FILE;
    std::string id = AtomicFile::Read(idFile, MAX_DEVICE_ID_BYTES).value_or("");
    // The file is written with a newline at its end, and IsDeviceId wants exactly 16 characters.
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
        id.pop_back();
    }
    if (!IsDeviceId(id)) {
        id = NewDeviceId();
        std::string error;
        if (!DataPaths::EnsureDir(dataDir) || !AtomicFile::Write(idFile, id + "\n", &error)) {
            // The new id is still returned and used for this sign-in. Only the next start cannot
            // find it again.
            warnings.push_back("this computer's id is not kept: " + error);
        }
    }
    return id;
}

// A killed write leaves its temporary beside this computer's versions, where a sync tool would
// carry it to every other computer.
int RemoveOurTemporaries(const fs::path& cloudDir, const std::string& deviceId) {
    const std::string ours = deviceId + std::string(LocalGameServices::SAVE_EXTENSION);
    std::error_code ec;
    int removed = 0;
    // The error code is shared with the calls in the body, but increment sets it again before the
    // condition looks at it, so one odd entry does not end the walk. A folder that cannot be
    // listed gives 0.
    for (fs::directory_iterator it(cloudDir, ec), end; !ec && it != end; it.increment(ec)) {
        // One level down, since each saved game has its own folder. Linked folders are passed
        // over, so the clean-up stays inside the cloud folder.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            removed += AtomicFile::RemoveStaleTemporaries(it->path(), ours);
        }
    }
    return removed;
}

}  // namespace

void LocalGameServices::Initialise() {
    State& s = *state_;
    s.initialised = true;
    // Makes the completion of an earlier, still queued Initialise out of date, so only the newest
    // one raises an event.
    const std::uint64_t attempt = ++s.signInAttempt;
    auto found = std::make_shared<SignInFound>();
    JobQueue::Work work;
    if (settings_.Offline()) {
        // The work stays empty, but the job is pushed all the same, so failing offline is also
        // announced on a later frame.
        found->problem = "offline: not signing in";
    } else {
        work = [found, dataDir = settings_.DataDir(), cloudDir = settings_.CloudDir()] {
            if (!DataPaths::EnsureDir(cloudDir)) {
                found->problem = "cannot sign in: the cloud folder cannot be made";
                return;
            }
            found->deviceId = DeviceIdIn(dataDir, found->warnings);
            found->temporariesRemoved = RemoveOurTemporaries(cloudDir, found->deviceId);
        };
    }
    jobs_->Push(std::move(work), [this, found, attempt, player = settings_.PlayerName()] {
        // The work collects its messages as text because logging is left to the frame thread.
        for (const std::string& w : found->warnings) {
            Log::Warning(w);
        }
        if (found->temporariesRemoved > 0) {
            Log::Info("removed " + std::to_string(found->temporariesRemoved) +
                      " temporary files left in the cloud folder by an interrupted save");
        }
        const bool ok = found->problem.empty();
        Log::Info(ok ? "signing in as the local player" : found->problem);
        if (ok) {
            state_->deviceId = found->deviceId;
        }
        if (attempt != state_->signInAttempt) {
            return;  // signed out, or asked again, in the meantime
        }
        // State is set before the event is raised, so a handler can use the service at once.
        state_->signedIn = ok;
        if (ok) {
            state_->player = player;
            OnSignInSucceeded.Raise();
        } else {
            OnSignInFailed.Raise();
        }
    });
}

bool LocalGameServices::IsInitialised() const {
    return state_->initialised;
}
bool LocalGameServices::IsSignedIn() const {
    return state_->signedIn;
}

void LocalGameServices::SignOut() {
    // Answers still on their way now see a different number. They neither sign the player in nor
    // put handles back into the table cleared below.
    ++state_->signInAttempt;
    state_->signedIn = false;
    state_->open.clear();
}

std::optional<std::string> LocalGameServices::DisplayName() const {
    if (!state_->signedIn) {
        return std::nullopt;
    }
    return state_->player;
}

const std::string& LocalGameServices::DeviceId() const {
    return state_->deviceId;
}

// Gate for calls that take a saved game's name or a record's id. OpenSavedGame uses the name as a
// folder below the cloud folder, so a name SafeName objects to must stop here. Not being signed in
// is reported before a bad name.
ServiceResult LocalGameServices::CheckReady(const std::string& name) const {
    if (!state_->signedIn) {
        return {ServiceStatus::NotSignedIn, "not signed in"};
    }
    if (std::string problem = SafeName::Problem(name); !problem.empty()) {
        return {ServiceStatus::InvalidName, "\"" + name + "\": " + problem};
    }
    return {};
}

// ---------------------------------------------------------------- saved games

namespace {

// What an open found in the cloud folder.
struct OpenFound {
    // False only when the folder could not be listed. An empty or missing folder is a success with
    // no versions.
    bool ok = true;
    std::string error;
    std::vector<Version> versions;
    // SIZE_MAX cannot be a real index, so it can stand for "nothing chosen" without a second flag.
    std::size_t chosen = SIZE_MAX;  // index into versions; none when the game is new
    std::vector<std::string> setAside;
    std::vector<std::string> warnings;
};

// What a commit or a set-aside did on disk.
struct FileOutcome {
    ServiceResult result;
    std::string keptAs;
    std::vector<std::string> warnings;
};

}  // namespace

// Goes through three steps: a check on the frame thread, a scan and choice on the queue, then a
// completion that issues the handle. Until that last step the game has nothing it could read or
// commit.
void LocalGameServices::OpenSavedGame(const std::string& name, ConflictPolicy policy,
                                      std::function<void(const SavedGameOpened&)> done) {
    ServiceResult refused = CheckReady(name);
    if (!refused.Ok()) {
        Log::Warning("cannot open saved game: " + refused.error);
    } else if (NO_CLOUD_COPY) {
        refused = {ServiceStatus::IoError, "the browser build keeps no cloud copy"};
    }
    if (!refused.Ok()) {
        if (done) {
            SavedGameOpened out;
            out.result = std::move(refused);
            Later([done = std::move(done), out = std::move(out)] { done(out); });
        }
        return;
    }
    // One reading of the clock serves both the dated names and the test for saved times in the
    // future, so the whole open agrees on the present.
    const TimePoint now = Application::Now();
    auto found = std::make_shared<OpenFound>();
    auto work = [found, dir = settings_.CloudDir() / name, device = state_->deviceId, policy, now,
                 stamp = Stamp(now)] {
        OpenFound& f = *found;
        f.ok = ScanVersions(dir, device, stamp, f.versions, f.setAside, f.warnings, f.error);
        if (const Version* chosen = f.ok ? Choose(f.versions, policy, device, now) : nullptr) {
            // The distance from the start of the vector: a pointer to the third version gives 2.
            f.chosen = static_cast<std::size_t>(chosen - f.versions.data());
        }
    };
    auto finish = [this, found, name, attempt = state_->signInAttempt, done = std::move(done)] {
        OpenFound& f = *found;
        for (const std::string& w : f.warnings) {
            Log::Warning(w);
        }
        SavedGameOpened out;
        // Passed on before the outcome is examined, because the files have been moved whatever the
        // outcome is, and the game should hear of it.
        out.setAside = std::move(f.setAside);
        if (!f.ok) {
            out.result = {ServiceStatus::IoError, f.error};
            Log::Warning(f.error);
        } else if (attempt != state_->signInAttempt || !state_->signedIn) {
            out.result = {ServiceStatus::NotSignedIn, "not signed in"};
        } else {
            State::OpenSave slot;
            slot.name = name;
            for (std::size_t i = 0; i < f.versions.size(); ++i) {
                Version& v = f.versions[i];
                // The chosen version is listed too when it came from another computer. With A ours
                // and B chosen among A, B and C, the list holds B and C: the commit writes A's
                // file and then removes both.
                if (v.device != state_->deviceId) {
                    slot.superseded.push_back({v.file, v.size, v.writeTime});
                }
                if (i == f.chosen) {
                    slot.chosen = v.file;
                    out.metadata = v.metadata;
                    // Only the chosen version's bytes are kept, and they are moved rather than
                    // copied. The others are dropped with `found`.
                    slot.data = std::move(v.data);
                }
            }
            if (f.versions.size() > 1) {
                Log::Info("saved game \"" + name + "\": chose " + slot.chosen.filename().string() +
                          " among " + std::to_string(f.versions.size()) + " versions");
            }
            out.handle = ++state_->lastHandle;
            out.versionCount = static_cast<int>(f.versions.size());
            // Also true when every version found was set aside or skipped. `setAside` lets the
            // game tell moved files from a save that never existed.
            out.isNew = f.chosen == SIZE_MAX;
            state_->open.emplace(out.handle, std::move(slot));
        }
        if (done) {
            done(out);
        }
    };
    jobs_->Push(std::move(work), std::move(finish));
}

bool LocalGameServices::IsOpen(SavedGameHandle handle) const {
    return state_->open.contains(handle);
}

void LocalGameServices::ReadSavedGame(SavedGameHandle handle,
                                      std::function<void(const SavedGameRead&)> done) {
    SavedGameRead out;
    auto it = state_->open.find(handle);
    if (it == state_->open.end()) {
        out.result = {ServiceStatus::NotOpen, "the saved game is not open"};
    } else if (!state_->signedIn) {
        out.result = {ServiceStatus::NotSignedIn, "not signed in"};
    } else {
        // A copy, so the answer stays whole if the handle is closed or committed before the
        // completion runs.
        out.data = it->second.data;
    }
    if (done) {
        Later([done = std::move(done), out = std::move(out)] { done(out); });
    }
}

// Replaces this computer's version and then removes the others seen at open. Success uses the
// handle up: the game must open the save again before its next commit.
void LocalGameServices::CommitSavedGame(SavedGameHandle handle, std::span<const std::uint8_t> data,
                                        const std::string& description, milliseconds playedTime,
                                        Completion done) {
    auto it = state_->open.find(handle);
    if (it == state_->open.end()) {
        Finish(done, {ServiceStatus::NotOpen, "the saved game is not open"});
        return;
    }
    if (!state_->signedIn) {
        Finish(done, {ServiceStatus::NotSignedIn, "not signed in"});
        return;
    }
    // Refused before the handle is taken out of the table, so it stays open and can be committed
    // with less data.
    if (data.size() > MAX_SAVE_BYTES) {
        Finish(done, {ServiceStatus::InvalidArgument, "the saved game is too large"});
        return;
    }
    FlatRecord header;
    header.Set("format", SAVE_FORMAT)
        .Set("description", description)
        .Set("playedMs", std::max<std::int64_t>(0, playedTime.count()))
        .Set("savedAt", ToMs(Application::Now()))
        .Set("size", static_cast<std::int64_t>(data.size()));
    // ParseSaveFile ends the header at the first newline, so the header text must not contain one
    // itself. The size was set from the data alone, without the header.
    std::string content = Json::Write(header);
    content += '\n';
    // The bytes are copied here because `data` only refers to the caller's buffer, which may be
    // gone by the time the job runs.
    content.append(reinterpret_cast<const char*>(data.data()), data.size());

    // The handle is busy, not open, until the write is done; a failed one opens it again.
    auto slot = std::make_shared<State::OpenSave>(std::move(it->second));
    state_->open.erase(it);
    auto outcome = std::make_shared<FileOutcome>();
    const fs::path dir = settings_.CloudDir() / slot->name;
    auto work = [outcome, slot, dir, file = dir / (state_->deviceId + std::string(SAVE_EXTENSION)),
                 content = std::move(content)] {
        std::string error;
        // The write comes before any removal. If it fails, the return below leaves every other
        // version untouched; if the process ends between the two steps, there are versions to
        // spare but none missing.
        if (!DataPaths::EnsureDir(dir) || !AtomicFile::Write(file, content, &error)) {
            outcome->result = {ServiceStatus::IoError,
                               "cannot save \"" + slot->name +
                                   "\": " + (error.empty() ? "the folder cannot be made" : error)};
            return;
        }
        // The conflict is settled: the other versions go, unless they changed since we looked.
        bool removed = false;
        for (const Seen& old : slot->superseded) {
            std::error_code ec;
            // Both size and time must match, and a failed query counts as a mismatch. A version
            // that changed since the open stays, for the next open to weigh.
            if (fs::file_size(old.file, ec) == old.size && !ec &&
                fs::last_write_time(old.file, ec) == old.writeTime && !ec) {
                removed = fs::remove(old.file, ec) || removed;
            }
        }
        if (removed) {
            AtomicFile::SyncDir(dir);
        }
    };
    auto finish = [this, outcome, slot, handle, attempt = state_->signInAttempt, done] {
        const ServiceResult& r = outcome->result;
        if (!r.Ok()) {
            Log::Warning(r.error);
            // After a sign-out the table was emptied on purpose, so a handle from that session is
            // not put back.
            if (attempt == state_->signInAttempt) {
                // The handle stays open so the game can try again.
                state_->open.emplace(handle, std::move(*slot));
            }
        }
        if (done) {
            done(r);
        }
    };
    jobs_->Push(std::move(work), std::move(finish));
}

void LocalGameServices::CloseSavedGame(SavedGameHandle handle) {
    // Only forgets the handle and its data; nothing on disk changes. An unknown handle is ignored.
    state_->open.erase(handle);
}

// For a version whose header was in order but whose content the game cannot use. Only the chosen
// file is moved; the next open then chooses among the ones left. As with a commit, success ends
// the handle.
void LocalGameServices::SetAsideSavedGame(SavedGameHandle handle,
                                          std::function<void(const SavedGameSetAside&)> done) {
    SavedGameSetAside refused;
    auto it = state_->open.find(handle);
    if (it == state_->open.end()) {
        refused.result = {ServiceStatus::NotOpen, "the saved game is not open"};
    } else if (!state_->signedIn) {
        // A save opened as new has no chosen file, so there is nothing to move.
        refused.result = {ServiceStatus::NotSignedIn, "not signed in"};
    } else if (it->second.chosen.empty()) {
        refused.result = {ServiceStatus::InvalidArgument,
                          "the saved game has no version to set aside"};
    }
    if (!refused.result.Ok()) {
        if (done) {
            Later([done = std::move(done), refused = std::move(refused)] { done(refused); });
        }
        return;
    }
    // Busy while the file moves, as in a commit.
    auto slot = std::make_shared<State::OpenSave>(std::move(it->second));
    state_->open.erase(it);
    auto outcome = std::make_shared<FileOutcome>();
    auto work = [outcome, slot, stamp = Stamp(Application::Now())] {
        if (auto kept =
                MoveAside(slot->chosen, "the game cannot read it", stamp, outcome->warnings)) {
            outcome->keptAs = kept->string();
        } else {
            outcome->result = {ServiceStatus::IoError, "cannot move " + slot->chosen.string()};
        }
    };
    auto finish = [this, outcome, slot, handle, attempt = state_->signInAttempt,
                   done = std::move(done)] {
        for (const std::string& w : outcome->warnings) {
            Log::Warning(w);
        }
        if (!outcome->result.Ok() && attempt == state_->signInAttempt) {
            state_->open.emplace(handle, std::move(*slot));
        }
        if (done) {
            done({outcome->result, outcome->keptAs});
        }
    };
    jobs_->Push(std::move(work), std::move(finish));
}

// ---------------------------------------------------------------- achievements

bool LocalGameServices::UnlockNow(const std::string& id) {
    Records::Achievement& a = state_->records.achievements[id];
    // The first unlock's time is kept: repeats leave the entry as it is.
    if (a.unlocked) {
        return false;
    }
    a.unlocked = true;
    a.unlockedAt = ToMs(Application::Now());
    a.percent = 100.0;
    // Unlocking at 3 of 10 steps shows 10, while 12 of 10 stays 12.
    a.steps = std::max(a.steps, a.totalSteps);
    Log::Info("achievement unlocked: " + id);
    return true;
}

void LocalGameServices::UnlockAchievement(const std::string& id, Completion done) {
    if (ServiceResult refused = CheckReady(id); !refused.Ok()) {
        Finish(done, std::move(refused));
        return;
    }
    if (!UnlockNow(id)) {
        Finish(done, {});  // the game sends its unlocks again and again: nothing to write
        return;
    }
    SaveStateLater(std::move(done));
}

void LocalGameServices::IncrementAchievement(const std::string& id, int steps, Completion done) {
    if (ServiceResult refused = CheckReady(id); !refused.Ok()) {
        Finish(done, std::move(refused));
        return;
    }
    if (steps < 1) {
        Finish(done, {ServiceStatus::InvalidArgument, "achievement steps must be at least 1"});
        return;
    }
    // Creates the entry if the id is new. Steps for an achievement not yet defined are counted and
    // kept, but with a total of 0 they cannot unlock it.
    Records::Achievement& a = state_->records.achievements[id];
    // The count can go no higher, so there would be nothing new to write.
    if (a.steps == INT_MAX) {
        Finish(done, {});
        return;
    }
    // Compares before adding, because signed overflow is undefined: at INT_MAX - 2, adding 5 gives
    // INT_MAX.
    a.steps = a.steps > INT_MAX - steps ? INT_MAX : a.steps + steps;
    if (a.totalSteps > 0) {
        // 3 of 8 steps is 37.5 percent. The outer maximum keeps a higher percentage reported
        // earlier, and the inner minimum holds steps beyond the total at 100.
        a.percent = std::max(a.percent, std::min(100.0, 100.0 * a.steps / a.totalSteps));
        if (a.steps >= a.totalSteps) {
            // UnlockNow looks the same id up again. `a` stays valid, since a map does not move its
            // entries.
            UnlockNow(id);
        }
    }
    SaveStateLater(std::move(done));
}

void LocalGameServices::ReportAchievementProgress(const std::string& id, double percent,
                                                  Completion done) {
    if (ServiceResult refused = CheckReady(id); !refused.Ok()) {
        Finish(done, std::move(refused));
        return;
    }
    // A NaN or infinity would be written as null in the JSON, which NumberOf refuses, making the
    // whole state file unreadable at the next start. Values above 100 are accepted and cut to 100
    // below.
    if (!std::isfinite(percent) || percent < 0.0) {
        Finish(done, {ServiceStatus::InvalidArgument, "progress must be from 0 to 100 percent"});
        return;
    }
    Records::Achievement& a = state_->records.achievements[id];
    const double raised = std::max(a.percent, std::min(percent, 100.0));
    // With 40 stored, a report of 30 leaves 40 and there is nothing to write. An entry already at
    // 100 but not unlocked goes on, so that the unlock still happens.
    if (raised == a.percent && (a.unlocked || raised < 100.0)) {
        Finish(done, {});  // no further than before
        return;
    }
    a.percent = raised;
    if (a.percent >= 100.0) {
        UnlockNow(id);
    }
    SaveStateLater(std::move(done));
}

// Sets only the total. It writes nothing and recomputes no percentage, and the next increment
// measures against the new total. It needs no sign-in, and a negative total counts as 0.
void LocalGameServices::DefineAchievement(const std::string& id, int totalSteps) {
    Records::Achievement& a = state_->records.achievements[id];
    a.totalSteps = std::max(0, totalSteps);
}

std::vector<AchievementState> LocalGameServices::Achievements() const {
    std::vector<AchievementState> out;
    for (const auto& [id, a] : state_->records.achievements) {
        out.push_back({id, a.unlocked, a.steps, a.totalSteps, a.percent, FromMs(a.unlockedAt)});
    }
    return out;
}

// ---------------------------------------------------------------- leaderboards and events

std::string LocalGameServices::PlayerForScores() const {
    // Lets BestScore answer before sign-in and after sign-out, under the name from the settings.
    return state_->signedIn ? state_->player : settings_.PlayerName();
}

// Only a score above the player's own best changes anything. It then updates the best and, if it
// ranks high enough, the sorted list.
void LocalGameServices::ReportScore(const std::string& boardId, std::int64_t score,
                                    Completion done) {
    if (ServiceResult refused = CheckReady(boardId); !refused.Ok()) {
        Finish(done, std::move(refused));
        return;
    }
    Records::Board& board = state_->records.boards[boardId];
    const std::string& player = state_->player;
    auto best = board.best.find(player);
    if (best != board.best.end() && score <= best->second) {
        Finish(done, {});  // the board keeps each player's best: nothing changes
        return;
    }
    board.best[player] = score;
    // Best first; an equal score goes after the ones set earlier.
    auto& top = board.top;
    auto at =
        std::upper_bound(top.begin(), top.end(), score,
                         [](std::int64_t s, const LeaderboardEntry& e) { return s > e.score; });
    // A score that would land past the end is left out of the list, but the new personal best is
    // still saved.
    if (static_cast<std::size_t>(at - top.begin()) < MAX_LEADERBOARD_ENTRIES) {
        top.insert(at, {player, score, Application::Now()});
        if (top.size() > MAX_LEADERBOARD_ENTRIES) {
            top.resize(MAX_LEADERBOARD_ENTRIES);
        }
    }
    SaveStateLater(std::move(done));
}

std::vector<LeaderboardEntry> LocalGameServices::Leaderboard(const std::string& boardId) const {
    // find rather than [], so asking about an unknown board does not create an empty one that
    // would later be written.
    auto it = state_->records.boards.find(boardId);
    return it != state_->records.boards.end() ? it->second.top : std::vector<LeaderboardEntry>{};
}

std::optional<std::int64_t> LocalGameServices::BestScore(const std::string& boardId) const {
    auto it = state_->records.boards.find(boardId);
    if (it == state_->records.boards.end()) {
        return std::nullopt;
    }
    auto best = it->second.best.find(PlayerForScores());
    if (best == it->second.best.end()) {
        return std::nullopt;
    }
    return best->second;
}

void LocalGameServices::IncrementEvent(const std::string& id, int steps) {
    if (ServiceResult refused = CheckReady(id); !refused.Ok()) {
        // There is no completion to carry the refusal, so the log is the only place it shows.
        Log::Warning("event dropped: " + refused.error);
        return;
    }
    if (steps < 1) {
        Log::Warning("event " + id + ": steps must be at least 1");
        return;
    }
    state_->records.events[id] += steps;
    SaveStateLater({});
}

std::int64_t LocalGameServices::EventCount(const std::string& id) const {
    auto it = state_->records.events.find(id);
    return it != state_->records.events.end() ? it->second : 0;
}

void LocalGameServices::ShowLeaderboard(const std::string& boardId) {
    const std::string id = boardId.empty() ? settings_.DefaultLeaderboardId() : boardId;
    // An empty id, when there is no default either, is passed on to the listeners as it is. Only a
    // non-empty one has to be a valid name.
    if (!id.empty() && !SafeName::IsValid(id)) {
        Log::Warning("no leaderboard \"" + id + "\": " + SafeName::Problem(id));
        return;
    }
    OnShowLeaderboardRequested.Raise(id);
}

void LocalGameServices::ShowAchievements() {
    OnShowAchievementsRequested.Raise();
}

// ---------------------------------------------------------------- persistence

void LocalGameServices::LoadState() {
    const fs::path file = settings_.DataDir() / STATE_FILE;
    std::error_code ec;
    // No file is the normal first start: the records stay empty and nothing is logged.
    if (!fs::exists(file, ec)) {
        return;
    }
    std::string error;
    auto text = AtomicFile::Read(file, MAX_STATE_BYTES, &error);
    // Parsed into a separate object, because ParseState may fail after filling part of it. The
    // live records change only when the whole file was good.
    Records fresh;
    if (!text || !ParseState(*text, fresh, error)) {
        // Keep the damaged file for a look later instead of writing over it.
        fs::path aside = file;
        aside += ".corrupt-" + Stamp(Application::Now());
        fs::rename(file, aside, ec);
        Log::Warning("achievements and scores were unreadable (" + error + "); moved to " +
                     aside.string() + " and starting afresh");
        return;
    }
    state_->records = std::move(fresh);
}

namespace {

// Checked reads of the state file's fields: a value of the wrong kind, or a number that does
// not fit, makes the whole file unreadable rather than a wrong or undefined value.
std::int64_t IntOf(const json& v) {
    if (v.is_number_unsigned() &&
        v.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw std::runtime_error("a number is too large");
    }
    if (!v.is_number_integer()) {
        throw std::runtime_error(std::string("expected an integer, found ") + v.type_name());
    }
    return v.get<std::int64_t>();
}
// Holds the number at the edge of int instead of refusing it: 3000000000 becomes 2147483647.
int SmallIntOf(const json& v) {
    return static_cast<int>(std::clamp<std::int64_t>(IntOf(v), INT_MIN, INT_MAX));
}
// A missing field gives the fallback, while a parent that is no object throws. The result may
// refer to `fallback` itself, so that must live as long as the result is used.
const json& FieldOr(const json& object, const char* key, const json& fallback) {
    if (!object.is_object()) {
        throw std::runtime_error(std::string("expected an object, found ") + object.type_name());
    }
    auto it = object.find(key);
    return it != object.end() ? *it : fallback;
}
// Takes whole numbers as well, so the integer 0 can serve as the default for a percentage.
double NumberOf(const json& v) {
    if (!v.is_number()) {
        throw std::runtime_error(std::string("expected a number, found ") + v.type_name());
    }
    return v.get<double>();
}
bool BoolOf(const json& v) {
    if (!v.is_boolean()) {
        throw std::runtime_error(std::string("expected true or false, found ") + v.type_name());
    }
    return v.get<bool>();
}
std::string TextOf(const json& v) {
    if (!v.is_string()) {
        throw std::runtime_error(std::string("expected text, found ") + v.type_name());
    }
    return v.get<std::string>();
}

}  // namespace

// Adds to `out` as it reads and leaves it partly filled on failure, so callers pass an empty
// Records and drop it when this returns false.
bool LocalGameServices::ParseState(std::string_view text, Records& out, std::string& error) {
    // Checked on the plain text, before the parser builds anything. The deepest path WriteState
    // makes has five levels: document, leaderboards, board, list, entry.
    if (!Json::WithinDepth(text, MAX_STATE_DEPTH)) {
        error = "nested deeper than " + std::to_string(MAX_STATE_DEPTH) + " levels";
        return false;
    }
    try {
        const json doc = json::parse(text);
        // Defaults for optional fields. They are named objects because FieldOr hands back
        // references to them, which the loops below go on using.
        const json none = json::object();
        const json zero = 0;
        const json no = false;
        const json emptyList = json::array();
        for (const auto& [id, a] : FieldOr(doc, "achievements", none).items()) {
            Records::Achievement& entry = out.achievements[id];
            entry.steps = SmallIntOf(FieldOr(a, "steps", zero));
            entry.totalSteps = SmallIntOf(FieldOr(a, "totalSteps", zero));
            entry.percent = NumberOf(FieldOr(a, "percent", zero));
            entry.unlocked = BoolOf(FieldOr(a, "unlocked", no));
            entry.unlockedAt = IntOf(FieldOr(a, "unlockedAt", zero));
        }
        for (const auto& [id, b] : FieldOr(doc, "leaderboards", none).items()) {
            Records::Board& board = out.boards[id];
            for (const auto& [player, score] : FieldOr(b, "best", none).items()) {
                board.best[player] = IntOf(score);
            }
            const json& top = FieldOr(b, "top", emptyList);
            if (!top.is_array()) {
                throw std::runtime_error("a board's entries are not a list");
            }
            for (const json& e : top) {
                // The null defaults make these three fields required: a missing one reaches TextOf
                // or IntOf as null and throws. The fields of an achievement, by contrast, fall
                // back to zero or false.
                board.top.push_back({TextOf(FieldOr(e, "player", json())),
                                     IntOf(FieldOr(e, "score", json())),
                                     FromMs(IntOf(FieldOr(e, "date", json())))});
            }
        }
        for (const auto& [id, n] : FieldOr(doc, "events", none).items()) {
            out.events[id] = IntOf(n);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool LocalGameServices::IsReadableState(std::string_view text, std::string* error) {
    // Filled only to run the same checks LoadState uses, then thrown away. When the text is
    // readable, `error` comes back empty.
    Records state;
    std::string why;
    const bool ok = ParseState(text, state, why);
    if (error != nullptr) {
        *error = why;
    }
    return ok;
}

// Must write the fields ParseState reads, under the same keys. It works on the records it is given
// and touches no shared state, so the write job can call it without a lock.
std::string LocalGameServices::WriteState(const Records& records) {
    json doc = json::object();
    doc["format"] = 1;
    json& achievements = doc["achievements"] = json::object();
    for (const auto& [id, a] : records.achievements) {
        achievements[id] = {{"steps", a.steps},
                            {"totalSteps", a.totalSteps},
                            {"percent", a.percent},
                            {"unlocked", a.unlocked},
                            {"unlockedAt", a.unlockedAt}};
    }
    json& boards = doc["leaderboards"] = json::object();
    for (const auto& [id, b] : records.boards) {
        json top = json::array();
        for (const LeaderboardEntry& e : b.top) {
            top.push_back({{"player", e.player}, {"score", e.score}, {"date", ToMs(e.date)}});
        }
        boards[id] = {{"best", b.best}, {"top", std::move(top)}};
    }
    doc["events"] = records.events;
    // One tab per level, with text outside ASCII kept as it is. The replace handler puts a
    // substitute for invalid UTF-8, where the default would throw and the records would not be
    // written.
    return doc.dump(1, '\t', false, json::error_handler_t::replace);
}

// Call it after changing the records, on the frame thread. Suppose change A queues a job and B
// comes before that job starts: the one write holds both. C, made while the file is being written,
// finds `queued` false and queues a second job, which runs after the first.
void LocalGameServices::SaveStateLater(Completion done) {
    const std::shared_ptr<StateWrite> w = stateWrite_;
    {
        const std::lock_guard lock(w->mutex);
        // The copy is made under the lock, because the job may be taking `next` at the same moment
        // on its own thread.
        w->next = state_->records;
        if (done) {
            w->waiting.push_back(std::move(done));
        }
        if (w->queued) {
            return;  // the write already waiting takes this change too
        }
        w->queued = true;
    }
    struct Written {
        ServiceResult result;
        std::vector<Completion> waiting;
    };
    auto written = std::make_shared<Written>();
    auto work = [w, written, dir = settings_.DataDir()] {
        // The lock is held only to take the content out, not while the file is written, so the
        // frame thread never waits for the disk here.
        Records records;
        {
            const std::lock_guard lock(w->mutex);
            records = std::move(*w->next);
            w->next.reset();
            written->waiting = std::move(w->waiting);
            w->waiting.clear();
            // Cleared together with taking `next`, under one lock. A change then either gets into
            // this write or starts another, and none falls between.
            w->queued = false;
        }
        std::string error;
        if (!DataPaths::EnsureDir(dir)) {
            written->result = {ServiceStatus::IoError, "cannot make " + dir.string()};
        } else if (!AtomicFile::Write(dir / STATE_FILE, WriteState(records), &error)) {
            written->result = {ServiceStatus::IoError, error};
        }
    };
    // Captures only the shared result and not the service. Every change that joined this write
    // gets the same result, and a failure is logged once, however many were waiting.
    jobs_->Push(std::move(work), [written] {
        if (!written->result.Ok()) {
            Log::Warning(written->result.error);
        }
        for (const Completion& d : written->waiting) {
            CatchAndLog([&] { d(written->result); }, [] { return "a state write's completion"; });
        }
    });
}

}  // namespace hr
