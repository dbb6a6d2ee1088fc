#include "engine/platform/user_dirs.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

// The name on the leaderboards when no PlayerName is set: the account record's full name (the
// GECOS field's first part), else the login name.
TEST(UserDirsTest, TheFullNameIsTheGecosFieldUpToItsFirstComma) {
    struct Case {
        const char* gecos;
        const char* name;
    };
    const Case cases[] = {
        {"Ada Lovelace", "Ada Lovelace"},
        {"Ada Lovelace,Room 12,555-0100,,", "Ada Lovelace"},
        {"  Ada Lovelace\t,", "Ada Lovelace"},
        {"Zoë Ångström", "Zoë Ångström"},
        {"", "ada"},
        {",,,", "ada"},
        {"   ,Room 12", "ada"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserDirs::FullNameOr(c.gecos, "ada"), c.name) << '"' << c.gecos << '"';
    }
}

}  // namespace
}  // namespace hr
