/*
 * Checks where a game environment puts its data folder and the paths derived from it. Both tests
 * build a GameEnvironment inside a TestWorld's data folder and read the resulting paths back from
 * its settings and database. They change state shared by the whole process, environment variables
 * in one and the working directory in the other, so the variables go through a ScopedEnv and the
 * directory is put back by hand.
 */
#include "game/services/game_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "engine/store/database.h"
#include "tests/support/harness.h"
#include "tests/support/scoped_env.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

TEST(GameEnvironment, DataFolderComesFromTheCommandLineTheEnvironmentThenTheSettingsFile) {
    test::TestWorld tw;
    const fs::path root = tw.dataDir();
    test::ScopedEnv env;
    // Both XDG roots point into the test's own folder, so the settings file found is the one
    // written below and not the user's.
    env.Set("XDG_CONFIG_HOME", (root / "config").string());
    env.Set("XDG_DATA_HOME", (root / "xdg").string());
    env.Set("HIGHRISE_DATA_DIR", std::nullopt);
    env.Set("HIGHRISE_CLOUD_DIR", std::nullopt);
    fs::create_directories(root / "config" / "highrise");
    std::ofstream(root / "config" / "highrise" / "settings.json")
        << R"({"DataDir": ")" << (root / "from-file").string() << R"("})";

    struct Case {
        const char* what;
        fs::path commandLine;
        std::optional<std::string> dataEnv;
        fs::path expected;
    };
    const Case cases[] = {
        {"the settings file", {}, std::nullopt, root / "from-file"},
        {"the environment over the file", {}, (root / "from-env").string(), root / "from-env"},
        {"the command line over both", root / "from-cli", (root / "from-env").string(),
         root / "from-cli"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.Set("HIGHRISE_DATA_DIR", c.dataEnv);
        auto game = GameEnvironment::Create({c.commandLine, {{"Offline", "true"}}});
        EXPECT_EQ(game->settings().DataDir(), c.expected);
        EXPECT_EQ(game->database().Path(), c.expected / Database::FILE_NAME);
        EXPECT_TRUE(fs::exists(c.expected / Database::FILE_NAME));
    }
}

TEST(GameEnvironment, ARelativeCommandLineFolderIsTakenFromTheWorkingDirectory) {
    test::TestWorld tw;
    const fs::path before = fs::current_path();
    fs::current_path(tw.dataDir());
    {
        auto game = GameEnvironment::Create({"saves", {}, true});
        EXPECT_EQ(game->settings().DataDir(), tw.dataDir() / "saves");
        EXPECT_EQ(game->settings().CloudDir(), tw.dataDir() / "saves" / "cloud");
    }
    // Runs after the block has destroyed the environment, whose files lie under the folder being
    // left.
    fs::current_path(before);
}

}  // namespace
}  // namespace hr
