/*
 * Keeps one SQLite connection with a cache of prepared statements, and turns a damaged or
 * unopenable file into a usable database at start. OpenFile tries the file, moves it aside and
 * tries again when it is damaged, and falls back to memory when it still cannot be opened.
 * Afterwards Write and QueryRow go through Prepare, which reuses statements by their SQL text, and
 * Bind, which fills in the parameters. Cached statements are shared by later calls, so whoever
 * steps one resets it before returning. Close drops the cache and the connection together, and
 * runs before another connection is opened.
 */
#include "engine/store/database.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"
#include "engine/store/data_paths.h"

namespace hr {
namespace {

// Extended result codes keep the primary code in their low byte, so the mask catches every
// variant: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The stamp is 15 characters long and sorts by time, but two calls within one second give the same
// text, so MoveAside still has to look for a free name.
std::string LocalStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Appends to the file name itself; operator/ would start a new path component instead.
std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

// Looks at the link itself rather than what it points to, so a dangling symbolic link still counts
// as a name in use.
bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::unique_ptr<Database> Database::Open(const std::filesystem::path& dataDir) {
    // A failure here is logged; opening the file then fails too and we fall back to memory.
    DataPaths::EnsureDir(dataDir);
    return OpenFile(dataDir / FILE_NAME);
}

std::unique_ptr<Database> Database::OpenFile(const std::filesystem::path& file) {
    auto db = std::make_unique<Database>(Key{});
    db->path_ = file;
    OpenOutcome outcome = db->TryOpen(file);
    if (outcome == OpenOutcome::Damaged) {
        // The damaged file's connection must go before the rename, and its cached statements with
        // it, since they belong to that connection and the second TryOpen looks them up by the
        // same SQL text.
        db->Close();
        if (db->MoveAside()) {
            // One retry at most: the path is now free, so this creates a new file, and a second
            // failure of either kind goes to the memory fallback.
            outcome = db->TryOpen(file);
        }
    }
    if (outcome == OpenOutcome::Ok) {
        db->persistent_ = true;
        return db;
    }
    // A failed open can still leave a connection in db_, which OpenInMemory would overwrite and
    // leak.
    db->Close();
    Log::Error("cannot open " + file.string() + "; progress will not be kept this time");
    // The object is returned even if this fails; with db_ null, Prepare gives null and Write
    // returns false, so callers get failures rather than a crash.
    db->OpenInMemory();
    return db;
}

Database::~Database() {
    Close();
}

Database::OpenOutcome Database::TryOpen(const std::filesystem::path& file) {
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite normally hands back a connection even when opening fails, which is how LogError can
    // read its message; OpenFile closes it.
    if (rc != SQLITE_OK) {
        LogError("cannot open " + file.string());
        return IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Set before the first statement, because switching the journal mode and creating the tables
    // may already have to wait for a lock.
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);

#ifdef __EMSCRIPTEN__
    // One page owns the file: the WAL index lives in the heap, not in a shared memory file
    // that the browser's file system cannot map.
    if (!Exec("PRAGMA locking_mode=EXCLUSIVE")) {
        return OpenOutcome::Failed;
    }
#endif
    // The first statement reads the header, so this is where "not a database" shows up.
    sqlite3_stmt* mode = Prepare("PRAGMA journal_mode=WAL");
    // When Prepare fails there is no statement to step, so the reason is taken from the connection
    // and judged by the same checks below.
    rc = mode != nullptr ? sqlite3_step(mode) : sqlite3_errcode(db_);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        if (text == nullptr || std::string_view(text) != "wal") {
            Log::Warning("the save database is not in WAL mode; writes are slower");
        }
        rc = SQLITE_OK;
    }
    if (mode != nullptr) {
        sqlite3_reset(mode);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        // Damage is returned without an error in the log, since the move in MoveAside reports it.
        if (IsDamage(rc)) {
            return OpenOutcome::Damaged;
        }
        LogError("cannot read " + file.string());
        return OpenOutcome::Failed;
    }
    if (!Exec("PRAGMA synchronous=FULL")) {
        return IsDamage(sqlite3_errcode(db_)) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }

    sqlite3_stmt* check = Prepare("PRAGMA quick_check");
    if (check == nullptr) {
        return IsDamage(sqlite3_errcode(db_)) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }
    std::string firstProblem;
    bool healthy = true;
    // A sound file yields the single row "ok", a damaged one a row per problem. All rows are read
    // so that rc ends as the final result, and the first problem is kept for the log.
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string_view line = text != nullptr ? text : "";
        if (line != "ok") {
            healthy = false;
            if (firstProblem.empty()) {
                firstProblem = line;
            }
        }
    }
    // Ends the check's read before CreateSchema starts its write transaction.
    sqlite3_reset(check);
    if (rc != SQLITE_DONE) {
        if (IsDamage(rc)) {
            Log::Warning("the save database failed its check: " + std::string(sqlite3_errmsg(db_)));
            return OpenOutcome::Damaged;
        }
        LogError("quick_check failed on " + file.string());
        return OpenOutcome::Failed;
    }
    if (!healthy) {
        Log::Warning("the save database failed its check: " + firstProblem);
        return OpenOutcome::Damaged;
    }
    if (!CreateSchema()) {
        return IsDamage(sqlite3_errcode(db_)) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }
    return OpenOutcome::Ok;
}

bool Database::OpenInMemory() {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        LogError("cannot open a database in memory");
        Close();
        return false;
    }
    return CreateSchema();
}

// Runs at every open: IF NOT EXISTS leaves existing tables and their rows alone. The saves table
// gives `value` no type, so SQLite keeps integers as integers and text as text. The && chain stops
// at the first failure, so COMMIT is reached with all earlier steps done.
bool Database::CreateSchema() {
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    const bool ok = Exec(
                        "CREATE TABLE IF NOT EXISTS preferences ("
                        "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)") &&
                    Exec(
                        "CREATE TABLE IF NOT EXISTS saves ("
                        "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)") &&
                    Exec("PRAGMA user_version=1") && Exec("COMMIT");
    // Autocommit is 0 while a transaction is open. Some errors make SQLite roll back by itself,
    // and a second ROLLBACK would then fail.
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        Exec("ROLLBACK");
    }
    return ok;
}

// Statements are finalized first, as sqlite3_close_v2 keeps the connection alive while any remain.
// Clearing the map and nulling db_ makes a repeated call harmless, which the destructor relies on
// after a failed open.
void Database::Close() {
    for (auto& [sql, stmt] : statements_) {
        sqlite3_finalize(stmt);
    }
    statements_.clear();
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Database::MoveAside() {
    const std::filesystem::path base = WithSuffix(path_, ".corrupt-" + LocalStamp());
    std::filesystem::path target = base;
    // A name is free when all three files of the set are absent. Numbers are added to `base`, not
    // to the last try, giving "-2", then "-3".
    for (int n = 2;
         Exists(target) || Exists(WithSuffix(target, "-wal")) || Exists(WithSuffix(target, "-shm"));
         ++n) {
        target = WithSuffix(base, "-" + std::to_string(n));
    }
    std::error_code ec;
    // The main file goes first; if it cannot move, its side files stay with it and nothing has
    // changed.
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        Log::Error("the save database " + path_.string() +
                   " is damaged and cannot be moved: " + ec.message());
        return false;
    }
    // SQLite pairs a database with "<name>-wal"/"<name>-shm", so the moved set stays readable.
    for (std::string_view suffix : {"-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(path_, suffix);
        if (Exists(from)) {
            std::filesystem::rename(from, WithSuffix(target, suffix), ec);
            if (ec) {
                // A stale -wal beside a fresh database would be replayed into it.
                std::filesystem::remove(from, ec);
            }
        }
    }
    // A bare file name has an empty parent path, which stands for the current folder.
    AtomicFile::SyncDir(path_.parent_path().empty() ? "." : path_.parent_path());
    movedAside_ = target;
    Log::Warning("the save database was damaged; moved it to " + target.string() +
                 " and started with an empty one");
    return true;
}

// The key is the whole SQL text, so values belong in parameters: building them into the text would
// add a statement to the map for each new value until Close.
sqlite3_stmt* Database::Prepare(std::string_view sql) {
    if (db_ == nullptr) {
        return nullptr;
    }
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end()) {
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    // The length is passed because a string_view need not end in a zero byte.
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // Damage found while opening gets one warning from the recovery instead.
        if (!IsDamage(rc)) {
            LogError("cannot prepare \"" + std::string(sql) + "\"");
        }
        return nullptr;
    }
    statements_.emplace(std::string(sql), stmt);
    return stmt;
}

bool Database::Bind(sqlite3_stmt* stmt, std::initializer_list<SqlValue> params) {
    // Bindings survive a reset, so values from the previous use are dropped first.
    sqlite3_clear_bindings(stmt);
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        Log::Error("wrong number of SQL parameters");
        return false;
    }
    // SQL parameters count from 1, not 0.
    int index = 1;
    for (const SqlValue& v : params) {
        int rc = SQLITE_OK;
        if (const auto* i = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, index, *i);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's temporary strings need
            // not outlive the call.
            rc = sqlite3_bind_text64(stmt, index, s->data(), s->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(stmt, index);
        }
        if (rc != SQLITE_OK) {
            LogError("cannot bind an SQL parameter");
            return false;
        }
        ++index;
    }
    return true;
}

bool Database::Exec(std::string_view sql) {
    sqlite3_stmt* stmt = Prepare(sql);
    if (stmt == nullptr) {
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        LogError("\"" + std::string(sql) + "\" failed");
        return false;
    }
    return true;
}

// Takes the write lock up front, so waiting happens at BEGIN and not halfway. SQLite does not nest
// BEGIN, so this must not be called while a transaction is open on the connection.
bool Database::Write(std::string_view sql, std::initializer_list<SqlValue> params) {
    if (db_ == nullptr) {
        Log::Error("the save database is not open");
        return false;
    }
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    sqlite3_stmt* stmt = Prepare(sql);
    bool ok = stmt != nullptr && Bind(stmt, params);
    if (ok) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            LogError("write failed");
            ok = false;
        }
        // The statement must be finished before COMMIT, which fails while a write is still in
        // progress.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    ok = ok && Exec("COMMIT");
    // Also covers a COMMIT that failed because the file was busy: the transaction is then still
    // open and would make the next BEGIN fail.
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        Exec("ROLLBACK");
    }
    return ok;
}

std::optional<SqlRow> Database::QueryRow(std::string_view sql,
                                         std::initializer_list<SqlValue> params) {
    sqlite3_stmt* stmt = Prepare(sql);
    if (stmt == nullptr || !Bind(stmt, params)) {
        return std::nullopt;
    }
    std::optional<SqlRow> row;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        row.emplace();
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                // Real numbers lose their fraction here: 2.7 is returned as 2.
                case SQLITE_FLOAT:
                    row->emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_NULL:
                    row->emplace_back(std::monostate{});
                    break;
                default: {
                    // The pointer is fetched before the size, as SQLite advises. It is null for an
                    // empty blob, hence the "" below; the explicit size keeps zero bytes inside
                    // the text.
                    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                    const int size = sqlite3_column_bytes(stmt, c);
                    row->emplace_back(
                        std::string(data != nullptr ? data : "", static_cast<std::size_t>(size)));
                }
            }
        }
    } else if (rc != SQLITE_DONE) {
        LogError("query failed");
    }
    // Rows after the first are never stepped; the reset ends the read so that it does not hold an
    // old snapshot of the file.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return row;
}

// SQLite keeps just the latest message per connection, so call this before any further SQLite call
// that could replace it.
void Database::LogError(std::string_view what) const {
    std::string message(what);
    if (db_ != nullptr) {
        message += ": ";
        message += sqlite3_errmsg(db_);
    }
    Log::Error(message);
}

}  // namespace hr
