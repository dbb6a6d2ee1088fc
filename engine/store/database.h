#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hr {

// A value bound to or read from SQL. Text is bound with its length, so it may hold any bytes.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;
// One result row, columns in query order.
using SqlRow = std::vector<SqlValue>;

// The game's one SQLite file (highrise.db in the data directory).
//
// Opened in WAL mode with synchronous=FULL and a busy time-out, and every write runs as its
// own BEGIN IMMEDIATE transaction: after a crash each value is the old one or the new one.
// A file that fails PRAGMA quick_check, or is not a database at all, is moved aside under a
// dated name with its -wal/-shm files, and the game starts on an empty database.
class Database {
    struct Key {
        explicit Key() = default;
    };

public:
    // Use Open or OpenFile.
    explicit Database(Key) {}
    // The database file's name in the data directory.
    static constexpr std::string_view FILE_NAME = "highrise.db";
    // How long a write waits for another connection's lock.
    static constexpr int BUSY_TIMEOUT_MS = 5000;

    // Opens (creating when missing) `dataDir`/highrise.db; the folder is created too. When the
    // file cannot be opened at all (e.g. no permission), the game still runs on a database in
    // memory and IsPersistent() is false.
    static std::unique_ptr<Database> Open(const std::filesystem::path& dataDir);
    // As Open, for a file at any path.
    static std::unique_ptr<Database> OpenFile(const std::filesystem::path& file);

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // The database file, even when running in memory.
    const std::filesystem::path& Path() const { return path_; }
    // False when the file could not be opened and changes live in memory only.
    bool IsPersistent() const { return persistent_; }
    // True when a damaged file was found and moved aside at open; MovedAsidePath() names it.
    bool RecoveredFromDamage() const { return !movedAside_.empty(); }
    // Where the damaged file went; empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }

    // Runs one statement inside its own BEGIN IMMEDIATE transaction. False (logged) on failure,
    // in which case nothing was changed.
    bool Write(std::string_view sql, std::initializer_list<SqlValue> params);
    // The first row of a query, or nothing when there is none or the query failed (logged).
    std::optional<SqlRow> QueryRow(std::string_view sql, std::initializer_list<SqlValue> params);

private:
    enum class OpenOutcome { Ok, Damaged, Failed };
    OpenOutcome TryOpen(const std::filesystem::path& file);
    bool OpenInMemory();
    bool CreateSchema();
    void Close();
    bool MoveAside();
    sqlite3_stmt* Prepare(std::string_view sql);
    bool Bind(sqlite3_stmt* stmt, std::initializer_list<SqlValue> params);
    bool Exec(std::string_view sql);
    void LogError(std::string_view what) const;

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    bool persistent_ = false;
};

}  // namespace hr
