/*
 * Tests saving and loading through a real database file in a temporary folder, the recovery from a
 * damaged file, and the choice of data folders from the environment. Both stores work on one
 * Database that the test opens and keeps alive for them. To prove that something reached the disk,
 * a test closes the database and opens the same folder again. The damage tests write the file
 * while no database is open, then look at what Open moved aside and what it put in its place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>

#include "engine/core/log.h"
#include "engine/store/data_paths.h"
#include "engine/store/database.h"
#include "engine/store/json.h"
#include "engine/store/preference_store.h"
#include "engine/store/save_store.h"
#include "tests/support/harness.h"
#include "tests/support/scoped_env.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
protected:
    // Log capture has to be on before Open runs, because the damage test searches the log for the
    // name of the moved file.
    void SetUp() override { test::CaptureLog(); }
    fs::path DbFile() const { return dir_ / Database::FILE_NAME; }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a test opens it as a database.
    static void WriteFile(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A file that is missing reads as an empty string.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::TempDir temp_{"highrise-store"};
    // Initialized from temp_, so it has to stay declared after it.
    fs::path dir_ = temp_.path();
};

TEST_F(StoreTest, EveryKeySurvivesAReopen) {
    // The 16 bytes are the 15 characters of the literal and its terminator, so the value has a NUL
    // in the middle and at the end, besides bytes that are not UTF-8.
    const std::string binary("nul\0and\xff\xfe bytes", 16);
    const std::string big(1 << 20, 'x');
    FlatRecord record;
    record.Set("skin", "neon").Set("best", 1234).Set("note", "\"quoted\"");
    {
        // The stores and then the database are destroyed at the end of this block. Without that,
        // the second Open would not show what a fresh start finds.
        auto db = Database::Open(dir_);
        ASSERT_TRUE(db->IsPersistent());
        EXPECT_FALSE(db->RecoveredFromDamage());
        PreferenceStore prefs(*db);
        SaveStore saves(*db);
        EXPECT_TRUE(prefs.SetInt("volume", 80));
        EXPECT_TRUE(prefs.SetInt("volume", 65));  // the newer value wins
        EXPECT_TRUE(prefs.SetInt("min", std::numeric_limits<std::int64_t>::min()));
        EXPECT_TRUE(saves.SaveInt("coins", std::numeric_limits<std::int64_t>::max()));
        EXPECT_TRUE(saves.SaveText("empty", ""));
        EXPECT_TRUE(saves.SaveText("binary", binary));
        EXPECT_TRUE(saves.SaveText("big", big));
        EXPECT_TRUE(saves.SaveRecord("profile", record));
        // Keys are bound, never spliced into the SQL.
        EXPECT_TRUE(saves.SaveText("'); DROP TABLE saves; --", "still here"));
        // The same key in both stores is two separate values.
        EXPECT_TRUE(saves.SaveInt("volume", 7));
    }
    auto db = Database::Open(dir_);
    EXPECT_FALSE(db->RecoveredFromDamage());
    PreferenceStore prefs(*db);
    SaveStore saves(*db);
    EXPECT_TRUE(prefs.HasKey("volume"));
    EXPECT_EQ(prefs.GetInt("volume", -1), 65);
    EXPECT_EQ(prefs.GetInt("min", 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(saves.LoadInt("coins"), std::numeric_limits<std::int64_t>::max());
    // An empty text has to come back as a value, which is not the same as the nothing that an
    // absent key gives.
    EXPECT_EQ(saves.LoadText("empty"), "");
    EXPECT_EQ(saves.LoadText("binary"), binary);
    EXPECT_EQ(saves.LoadText("big"), big);
    EXPECT_EQ(saves.LoadRecord("profile"), record);
    EXPECT_EQ(saves.LoadText("'); DROP TABLE saves; --"), "still here");
    EXPECT_EQ(saves.LoadInt("volume"), 7);
    EXPECT_TRUE(saves.HasKey("coins"));
}

TEST_F(StoreTest, AbsentOrOtherKindOfValueLoadsAsNothing) {
    auto db = Database::Open(dir_);
    PreferenceStore prefs(*db);
    SaveStore saves(*db);
    EXPECT_FALSE(prefs.HasKey("nope"));
    EXPECT_EQ(prefs.GetInt("nope", 42), 42);
    EXPECT_FALSE(saves.HasKey("nope"));
    EXPECT_EQ(saves.LoadInt("nope"), std::nullopt);
    EXPECT_EQ(saves.LoadText("nope"), std::nullopt);
    EXPECT_EQ(saves.LoadRecord("nope"), std::nullopt);

    // The text looks like a number on purpose: loading it as an integer must give nothing, not 12.
    ASSERT_TRUE(saves.SaveText("name", "12"));
    EXPECT_EQ(saves.LoadInt("name"), std::nullopt);
    EXPECT_EQ(saves.LoadRecord("name"), std::nullopt);
    // Saving another kind under a key replaces the old kind.
    ASSERT_TRUE(saves.SaveInt("name", 12));
    EXPECT_EQ(saves.LoadText("name"), std::nullopt);
    EXPECT_EQ(saves.LoadInt("name"), 12);
    ASSERT_TRUE(saves.DeleteKey("name"));
    EXPECT_FALSE(saves.HasKey("name"));
}

TEST_F(StoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // A real database with every page filled, then part of its b-tree overwritten.
    auto damagedPages = [this] {
        {
            // Closed again before the bytes are read, so the copy is of a database that nobody is
            // writing.
            auto db = Database::Open(dir_);
            SaveStore saves(*db);
            for (int i = 0; i < 400; ++i) {
                ASSERT_TRUE(saves.SaveText("key" + std::to_string(i), std::string(300, 'v')));
            }
        }
        std::string bytes = ReadFile(DbFile());
        // Makes sure the range overwritten below lies inside the file. The 400 values of 300 bytes
        // come to 120000 bytes, well above the 32768 asked for.
        ASSERT_GT(bytes.size(), 8u * 4096u);
        // The first 8192 bytes stay as they were, so the file still starts like a real database
        // and the damage shows only further in.
        for (std::size_t i = 2 * 4096; i < 6 * 4096; ++i) {
            bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
        }
        WriteFile(DbFile(), bytes);
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"random bytes",
         [this] {
             std::string junk(8192, '\0');
             for (std::size_t i = 0; i < junk.size(); ++i) {
                 // A fixed formula, so each run tests the same bytes.
                 junk[i] = static_cast<char>((i * 7919) >> 3);
             }
             WriteFile(DbFile(), junk);
             // A log left beside the broken file must not be applied to the new database. The +=
             // extends the file name, where / would add a folder level.
             WriteFile(fs::path(DbFile()) += "-wal", "stale log");
         }},
        {"short text", [this] { WriteFile(DbFile(), "this is not a database"); }},
        {"damaged pages", damagedPages},
    };
    // Eight digits, six digits and an optional number, which keeps names apart when the first
    // choice is taken.
    const std::regex movedName(R"(highrise\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Removes what the previous case left, including its moved file, so each case starts in an
        // empty folder.
        for (const auto& e : fs::directory_iterator(dir_)) {
            fs::remove_all(e.path(), ec);
        }
        c.damage();
        // Taken before Open, which moves the file; the moved copy must match it byte for byte.
        const std::string original = ReadFile(DbFile());
        Log::ClearCaptured();

        auto db = Database::Open(dir_);
        ASSERT_TRUE(db->RecoveredFromDamage());
        EXPECT_TRUE(db->IsPersistent());
        const fs::path moved = db->MovedAsidePath();
        EXPECT_TRUE(std::regex_match(moved.filename().string(), movedName)) << moved;
        EXPECT_EQ(moved.parent_path(), dir_);
        EXPECT_EQ(ReadFile(moved), original);
        EXPECT_TRUE(Log::Contains(moved.string()));
        // The new database may have a log of its own, so only the old content is ruled out, not
        // the file.
        EXPECT_FALSE(fs::exists(fs::path(DbFile()) += "-wal") &&
                     ReadFile(fs::path(DbFile()) += "-wal") == "stale log");

        SaveStore saves(*db);
        EXPECT_FALSE(saves.HasKey("key1"));
        EXPECT_TRUE(saves.SaveInt("fresh", 1));
        // Closes the new database so that the next Open reads it from disk. It must find it sound,
        // with no second recovery.
        db.reset();
        auto again = Database::Open(dir_);
        EXPECT_FALSE(again->RecoveredFromDamage());
        EXPECT_EQ(SaveStore(*again).LoadInt("fresh"), 1);
    }
}

TEST_F(StoreTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    WriteFile(DbFile(), "garbage one");
    // The returned database is a temporary and is closed at the end of the statement, so the next
    // line can overwrite its file.
    const fs::path first = Database::Open(dir_)->MovedAsidePath();
    WriteFile(DbFile(), "garbage two");
    const fs::path second = Database::Open(dir_)->MovedAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), "garbage one");
    EXPECT_EQ(ReadFile(second), "garbage two");
}

TEST_F(StoreTest, OpenCreatesTheDataFolderWithParents) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    auto db = Database::Open(nested);
    EXPECT_TRUE(db->IsPersistent());
    EXPECT_TRUE(fs::exists(nested / Database::FILE_NAME));
}

TEST(DataPaths, ResolutionOrder) {
    struct Case {
        const char* what;
        fs::path commandLine;
        // nullopt stands for a variable that is not set and "" for one set to nothing; the last
        // row expects both to act alike.
        std::optional<std::string> dataEnv, xdgData, home;
        fs::path expected;
    };
    const Case cases[] = {
        {"command line first", "/cli", "/env", "/xdg", "/home/p", "/cli"},
        {"then HIGHRISE_DATA_DIR", "", "/env", "/xdg", "/home/p", "/env"},
        {"then XDG_DATA_HOME", "", std::nullopt, "/xdg", "/home/p", "/xdg/highrise"},
        {"then home", "", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/highrise"},
        {"relative XDG is ignored", "", std::nullopt, "rel", "/home/p",
         "/home/p/.local/share/highrise"},
        {"relative HIGHRISE_DATA_DIR is ignored", "", "rel", "/xdg", "/home/p", "/xdg/highrise"},
        {"empty values count as unset", "", "", "", "/home/p", "/home/p/.local/share/highrise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The guards need names: an unnamed one would be destroyed before DataDir reads the
        // environment.
        test::ScopedEnv a("HIGHRISE_DATA_DIR", c.dataEnv);
        test::ScopedEnv b("XDG_DATA_HOME", c.xdgData);
        test::ScopedEnv h("HOME", c.home);
        // A folder from the command line or HIGHRISE_DATA_DIR is used as it is, while the shared
        // XDG and home folders get a highrise subfolder.
        EXPECT_EQ(DataPaths::DataDir(c.commandLine), c.expected);
    }
    test::ScopedEnv h("HOME", "/home/p");
    test::ScopedEnv x("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(DataPaths::ConfigDir(), fs::path("/home/p/.config/highrise"));
    // Takes over the variable that x cleared. Both last until the end of the test and are
    // destroyed in reverse order, y before x.
    test::ScopedEnv y("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(DataPaths::ConfigDir(), fs::path("/cfg/highrise"));
    test::ScopedEnv c("XDG_CACHE_HOME", "relative");
    EXPECT_EQ(DataPaths::CacheDir(), fs::path("/home/p/.cache/highrise"));
    test::ScopedEnv d("XDG_CACHE_HOME", "/cache");
    EXPECT_EQ(DataPaths::CacheDir(), fs::path("/cache/highrise"));
}

}  // namespace
}  // namespace hr
