/*
 * Checks how settings are put together from defaults, a JSON file, environment variables and
 * direct calls to Set, with each later source winning over the earlier ones. The fixture points
 * the config and data folders into a temporary directory, so a test writes its file first, then
 * calls Load, then reads the values and the captured log. A refused value has to leave the one
 * before it in place, and Load has to name the refused key or variable in the log.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/user_dirs.h"
#include "tests/support/harness.h"
#include "tests/support/scoped_env.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// Settings read from a temporary config folder with no HIGHRISE_* variables in the way.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CaptureLog();
        // Clears the override variable of every known key, so that values set on the machine
        // running the tests cannot leak into Load.
        for (std::string_view key : Settings::Keys()) {
            env_.Set(Settings::EnvName(key), std::nullopt);
        }
        env_.Set("XDG_CONFIG_HOME", (root_ / "config").string());
        env_.Set("XDG_DATA_HOME", (root_ / "data").string());
    }
    void WriteSettings(const std::string& text) {
        fs::create_directories(Settings::DefaultFile().parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a following Load. Writing again replaces the earlier content, which the
        // looping tests rely on.
        std::ofstream(Settings::DefaultFile()) << text;
    }

    // Order matters here: root_ is initialised from temp_, and env_ goes first on destruction, so
    // the variables are restored while the folder they name still exists.
    test::TempDir temp_{"highrise-settings"};
    fs::path root_ = temp_.path();
    test::ScopedEnv env_;
};

TEST_F(SettingsTest, MissingFileMeansDefaults) {
    EXPECT_EQ(Settings::DefaultFile(), root_ / "config" / "highrise" / "settings.json");
    Settings s = Settings::Load();
    EXPECT_EQ(s.TimeServerUrl(), "");
    EXPECT_EQ(s.TimeServerTimeoutMs(), 1000);
    EXPECT_EQ(s.StorePageLink(), "");
    EXPECT_EQ(s.RateUrl(), "");
    EXPECT_EQ(s.DataDir(), root_ / "data" / "highrise");
    EXPECT_EQ(s.CloudDir(), root_ / "data" / "highrise" / "cloud");
    EXPECT_FALSE(s.Offline());
    EXPECT_EQ(s.PlayerName(), UserDirs::SystemUserName());
    EXPECT_FALSE(s.PlayerName().empty());
    EXPECT_EQ(s.DefaultLeaderboardId(), "");
    // A name with no entry in the map comes back unchanged.
    EXPECT_EQ(s.PlatformId("Sky High"), "Sky High");
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(SettingsTest, MalformedFileIsReportedAndIgnored) {
    // In turn: an object that is never closed, valid JSON whose top level is an array, text that
    // is not JSON, and an empty file. The empty file is reported too, unlike a missing one, which
    // logs nothing.
    for (const char* text : {"{\"Offline\": true", "[1, 2]", "Offline = true", ""}) {
        SCOPED_TRACE(text);
        WriteSettings(text);
        Log::ClearCaptured();
        Settings s = Settings::Load();
        EXPECT_FALSE(s.Offline());
        EXPECT_EQ(s.TimeServerTimeoutMs(), 1000);
        EXPECT_TRUE(Log::Contains(Settings::DefaultFile().string()));
        // Stops the test here if nothing was logged, since calling back() on an empty list is
        // undefined.
        ASSERT_FALSE(Log::Captured().empty());
        EXPECT_EQ(Log::Captured().back().level, LogLevel::Warning);
    }
}

TEST_F(SettingsTest, FileValuesApplyAndBadEntriesAreSkipped) {
    WriteSettings(R"json({
        "TimeServerUrl": "https://time.invalid/now",
        "TimeServerTimeoutMs": 250,
        "Offline": true,
        "PlayerName": "Ada",
        "CloudDir": "/elsewhere/cloud",
        "DefaultLeaderboardId": "Tallest",
        "PlatformIds": {"Sky High": "ACH_1", "Tallest": "LB_9"},
        "RateUrl": "javascript:alert(1)",
        "StorePageLink": 12,
        "NoSuchKey": 1
    })json");
    // The last three entries are bad in different ways: a scheme that is refused for a link, a
    // number where text is expected, and an unknown key. Each is named in the log while the good
    // entries around them still apply.
    Settings s = Settings::Load();
    EXPECT_EQ(s.TimeServerUrl(), "https://time.invalid/now");
    EXPECT_EQ(s.TimeServerTimeoutMs(), 250);
    EXPECT_TRUE(s.Offline());
    EXPECT_EQ(s.PlayerName(), "Ada");
    EXPECT_EQ(s.CloudDir(), fs::path("/elsewhere/cloud"));
    EXPECT_EQ(s.DefaultLeaderboardId(), "Tallest");
    EXPECT_EQ(s.PlatformId("Sky High"), "ACH_1");
    EXPECT_EQ(s.PlatformId("Tallest"), "LB_9");
    EXPECT_EQ(s.RateUrl(), "");
    EXPECT_EQ(s.StorePageLink(), "");
    EXPECT_TRUE(Log::Contains("RateUrl"));
    EXPECT_TRUE(Log::Contains("StorePageLink"));
    EXPECT_TRUE(Log::Contains("NoSuchKey"));
}

TEST_F(SettingsTest, EnvironmentOverridesFileAndCommandLineOverridesBoth) {
    WriteSettings(R"({"TimeServerTimeoutMs": 250, "Offline": false, "PlayerName": "File"})");
    test::ScopedEnv env;
    env.Set("HIGHRISE_TIME_SERVER_TIMEOUT_MS", "1500");
    env.Set("HIGHRISE_OFFLINE", "yes");
    env.Set("HIGHRISE_CLOUD_DIR", (root_ / "shared").string());
    env.Set("HIGHRISE_DATA_DIR", (root_ / "env-data").string());
    env.Set("HIGHRISE_PLATFORM_IDS", R"({"Sky High": "ENV_ID"})");
    env.Set("HIGHRISE_RATE_URL", "ftp://nope");  // refused, so the default stays
    Settings s = Settings::Load();
    // The file's 250 gives way to 1500 from the environment, and further down to 40 from the
    // assignment. PlayerName has no variable set, so the file's value stands.
    EXPECT_EQ(s.TimeServerTimeoutMs(), 1500);
    EXPECT_TRUE(s.Offline());
    EXPECT_EQ(s.PlayerName(), "File");
    EXPECT_EQ(s.CloudDir(), root_ / "shared");
    EXPECT_EQ(s.DataDir(), root_ / "env-data");
    EXPECT_EQ(s.PlatformId("Sky High"), "ENV_ID");
    EXPECT_EQ(s.RateUrl(), "");
    EXPECT_TRUE(Log::Contains("HIGHRISE_RATE_URL"));

    EXPECT_TRUE(s.SetAssignment("TimeServerTimeoutMs=40"));
    EXPECT_TRUE(s.Set("Offline", "false"));
    EXPECT_TRUE(s.Set("DataDir", (root_ / "cli").string()));
    // A dotted key sets one entry of the map and leaves the rest, so the id that came from the
    // environment survives.
    EXPECT_TRUE(s.Set("PlatformIds.Tallest", "LB_CLI"));
    EXPECT_EQ(s.TimeServerTimeoutMs(), 40);
    EXPECT_FALSE(s.Offline());
    EXPECT_EQ(s.DataDir(), root_ / "cli");
    EXPECT_EQ(s.CloudDir(), root_ / "shared");  // set explicitly, so it does not follow DataDir
    EXPECT_EQ(s.PlatformId("Tallest"), "LB_CLI");
    EXPECT_EQ(s.PlatformId("Sky High"), "ENV_ID");
}

TEST_F(SettingsTest, CloudDirFollowsDataDirUntilSet) {
    Settings s;
    ASSERT_TRUE(s.Set("DataDir", (root_ / "d").string()));
    // The cloud folder is worked out from the DataDir in force, here root_/d, and not fixed when
    // the object is built.
    EXPECT_EQ(s.CloudDir(), root_ / "d" / "cloud");
}

TEST_F(SettingsTest, BadValuesAreRefusedAndKeepTheOldValue) {
    Settings s;
    struct Case {
        const char* key;
        const char* value;
    };
    // Numbers have to be whole and in range: 0 is too small, 12ms has trailing text, and
    // 99999999999 does not fit in 32 bits. Links need an accepted scheme, a host and no spaces.
    // The last three rows are text that is not JSON, a map whose value is a number instead of
    // text, and a dotted key with nothing after the dot.
    const Case cases[] = {
        {"NoSuchKey", "1"},
        {"TimeServerTimeoutMs", "abc"},
        {"TimeServerTimeoutMs", "0"},
        {"TimeServerTimeoutMs", "12ms"},
        {"TimeServerTimeoutMs", "99999999999"},
        {"Offline", "maybe"},
        {"TimeServerUrl", "file:///etc/passwd"},
        {"StorePageLink", "http://"},
        {"RateUrl", "https://spaces in url"},
        {"CloudDir", ""},
        {"PlatformIds", "not json"},
        {"PlatformIds", R"({"a": 1})"},
        {"PlatformIds.", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(s.Set(c.key, c.value)) << c.key << "=" << c.value;
    }
    EXPECT_FALSE(s.SetAssignment("no equals sign"));
    EXPECT_EQ(s.TimeServerTimeoutMs(), 1000);
    EXPECT_FALSE(s.Offline());
    EXPECT_EQ(s.TimeServerUrl(), "");
    EXPECT_TRUE(s.PlatformIds().empty());
}

TEST_F(SettingsTest, FoldersMustBeAbsolutePathsGivenAsText) {
    struct Case {
        std::string file;
        const char* refused;
    };
    const Case cases[] = {
        {R"({"CloudDir": false})", "CloudDir"},
        {R"({"CloudDir": 12})", "CloudDir"},
        {R"({"CloudDir": {"path": "/x"}})", "CloudDir"},
        {R"({"CloudDir": "relative/cloud"})", "CloudDir"},
        {R"({"DataDir": true})", "DataDir"},
        {R"({"DataDir": "saves"})", "DataDir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteSettings(c.file);
        Log::ClearCaptured();
        Settings s = Settings::Load();
        EXPECT_EQ(s.DataDir(), root_ / "data" / "highrise");
        EXPECT_EQ(s.CloudDir(), root_ / "data" / "highrise" / "cloud");
        EXPECT_TRUE(Log::Contains(c.refused));
    }
    // The environment and the command line are held to the same.
    WriteSettings(R"({"DataDir": "/from/the/file"})");
    test::ScopedEnv env;
    env.Set("HIGHRISE_CLOUD_DIR", "cloud-here");
    env.Set("HIGHRISE_DATA_DIR", "data-here");
    Log::ClearCaptured();
    Settings s = Settings::Load();
    EXPECT_TRUE(Log::Contains("HIGHRISE_CLOUD_DIR"));
    EXPECT_TRUE(Log::Contains("HIGHRISE_DATA_DIR"));
    EXPECT_EQ(s.DataDir(), fs::path("/from/the/file"));
    EXPECT_EQ(s.CloudDir(), fs::path("/from/the/file/cloud"));
    // Here false arrives as text, so it is refused for not being an absolute path, whereas in the
    // file it already had the wrong type.
    EXPECT_FALSE(s.Set("CloudDir", "false"));
    EXPECT_EQ(s.CloudDir(), fs::path("/from/the/file/cloud"));
}

TEST_F(SettingsTest, DeepOrHugeFilesAreRefusedWithOneWarning) {
    std::string deep = R"({"Offline": true, "PlatformIds": )";
    for (int i = 0; i < 100000; ++i) {
        deep += R"({"a":)";
    }
    // One brace closes each of the 100000 nested objects and one more closes the outer object, so
    // the text is well formed and only its depth can get it refused.
    deep += "1" + std::string(100000, '}') + "}";
    const std::string huge =
        R"({"Offline": true, "PlayerName": ")" + std::string(2 * 1024 * 1024, 'a') + "\"}";
    for (const std::string& text : {deep, huge}) {
        WriteSettings(text);
        Log::ClearCaptured();
        Settings s = Settings::Load();
        // Offline comes first in both texts, so false here proves that nothing read before the
        // refusal was kept.
        EXPECT_FALSE(s.Offline());
        EXPECT_TRUE(s.PlatformIds().empty());
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(Log::Captured().back().level, LogLevel::Warning);
        EXPECT_TRUE(Log::Contains(Settings::DefaultFile().string()));
    }
}

TEST(SettingsNames, EnvironmentNamesAreUpperSnakeCase) {
    // An underscore goes before each capital inside the key, the letters are raised to upper case,
    // and the HIGHRISE_ prefix is put in front.
    EXPECT_EQ(Settings::EnvName("TimeServerUrl"), "HIGHRISE_TIME_SERVER_URL");
    EXPECT_EQ(Settings::EnvName("TimeServerTimeoutMs"), "HIGHRISE_TIME_SERVER_TIMEOUT_MS");
    EXPECT_EQ(Settings::EnvName("CloudDir"), "HIGHRISE_CLOUD_DIR");
    EXPECT_EQ(Settings::EnvName("DefaultLeaderboardId"), "HIGHRISE_DEFAULT_LEADERBOARD_ID");
}

}  // namespace
}  // namespace hr
