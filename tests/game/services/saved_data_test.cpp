/*
 * Checks the text form of the saved record and the helpers around it: JSON reading and writing,
 * the time stamp's shape, the bar-separated id lists, and the byte and number conversions of
 * GameServices. The cases work on plain values, with no world or environment behind them. A record
 * goes out through ToJson and comes back through FromJson, which gives an empty result and an
 * error text when the input is not a record.
 */
#include "game/services/saved_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/game_services.h"

namespace hr {
namespace {

TEST(SavedData, ReadsKeysInAnyOrderIgnoresUnknownOnesAndLeavesMissingOnesEmpty) {
    // UserCoins and TimeStamp come after Extra, so the parser has to step over a whole array with
    // an object inside it to reach them.
    const auto d = SavedData::FromJson(
        R"({"SkinsOwned":"0|4","Extra":[1,{"a":2}],"UserCoins":-12,"TimeStamp":"x","Other":true})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->SkinsOwned, "0|4");
    EXPECT_EQ(d->UserCoins, -12);
    EXPECT_EQ(d->TimeStamp, "x");
    EXPECT_EQ(d->GameVersion, "");
    EXPECT_EQ(d->ActiveGameModes, "");
    EXPECT_EQ(d->BestTimerScore, 0);
}

TEST(SavedData, TextFieldsRoundTripThroughTheirJsonEscapes) {
    SavedData d;
    d.UserId = "Zoë \"the\" \\builder\\\n\ttab";
    d.GameVersion = "1.2.3-β";
    d.UserCoins = 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    d.TotalCoins = -2147483647 - 1;
    const std::string json = d.ToJson();
    EXPECT_EQ(json.find('\n'), std::string::npos) << "control characters are escaped";
    const auto back = SavedData::FromJson(json);
    ASSERT_TRUE(back);
    // Comparing the two texts covers each field ToJson writes, not just the ones compared by value
    // below.
    EXPECT_EQ(back->ToJson(), json);
    EXPECT_EQ(back->UserId, d.UserId);
    EXPECT_EQ(back->TotalCoins, d.TotalCoins);
}

TEST(SavedData, RejectsTextThatIsNotARecord) {
    // The inputs fail for different reasons: no object at the top level, a known key with a value
    // of the wrong type, a coin count one above the int maximum that the round trip accepts, and
    // an object that is not closed. A time stamp has to be a string even when it is all digits.
    for (const char* text : {
             "",
             "not json",
             "[1,2]",
             R"("a string")",
             R"({"UserCoins":"lots"})",
             R"({"UserCoins":2147483648})",
             R"({"TimeStamp":202401010000000000})",
             R"({"SkinsOwned":["0","3"]})",
             R"({"TimeStamp":"1")",
         }) {
        // A new string for each input, so a message from an earlier one cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(SavedData::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SavedData, OnlyEighteenDigitTimeStampsAreWellFormed) {
    struct Case {
        const char* stamp;
        bool ok;
    };
    // Length and digits decide, not the calendar: eighteen zeros pass. Seventeen or nineteen
    // digits fail, and so do eighteen characters that include a letter, a space or a minus sign.
    for (const Case c : {Case{"202401010000000000", true}, Case{"000000000000000000", true},
                         Case{"20240101000000000", false}, Case{"2024010100000000000", false},
                         Case{"2024010100000000a0", false}, Case{" 20240101000000000", false},
                         Case{"-20240101000000000", false}, Case{"", false}}) {
        SavedData d;
        d.TimeStamp = c.stamp;
        EXPECT_EQ(d.HasWellFormedTimeStamp(), c.ok) << '"' << c.stamp << '"';
    }
}

TEST(SavedData, IdListsSplitAtEveryBarAndMatchWholeEntries) {
    using Strings = std::vector<std::string>;
    EXPECT_EQ(SplitIdList("0"), Strings{"0"});
    EXPECT_EQ(SplitIdList("0|3|12"), (Strings{"0", "3", "12"}));
    // Three bars make four entries, empty ones included. By the same rule an empty list is one
    // empty entry, not zero entries.
    EXPECT_EQ(SplitIdList("0||5|"), (Strings{"0", "", "5", ""}));
    EXPECT_EQ(SplitIdList(""), Strings{""});

    struct Case {
        const char* list;
        const char* id;
        bool found;
    };
    // Entries are compared whole, without trimming or case folding: "1" is not found in "0|3|12"
    // although "12" starts with it.
    for (const Case c :
         {Case{"0|3|12", "12", true}, Case{"0|3|12", "1", false}, Case{"0|3|12", "2", false},
          Case{"0|31", "3", false}, Case{"0|3", "3 ", false}, Case{"0| 3", "3", false},
          Case{"0|A", "a", false}, Case{"0||5", "", true}}) {
        EXPECT_EQ(IdListContains(c.list, c.id), c.found) << c.list << " / " << c.id;
    }
}

TEST(SavedData, BytesAreUtf8WithoutAByteOrderMark) {
    const std::string text = R"({"UserId":"Zoë"})";
    const std::vector<std::uint8_t> bytes = GameServices::ToBytes(text);
    ASSERT_EQ(bytes.size(), text.size());
    EXPECT_NE(bytes[0], 0xEF);
    EXPECT_EQ(GameServices::FromBytes(bytes), text);
    // A reader must also accept text that starts with the three-byte UTF-8 mark, and drop the
    // mark.
    std::vector<std::uint8_t> marked = {0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(GameServices::FromBytes(marked), text);
}

TEST(SavedData, TimeStampsCompareAsDoubles) {
    EXPECT_GT(GameServices::ConvertToDouble("202402020000000000"),
              GameServices::ConvertToDouble("202401010000000000"));
    // Eighteen digits are past 2^53, and doubles of this size lie 32 apart. Text and literal must
    // round to the same double, and two stamps less than 32 apart can compare equal.
    EXPECT_EQ(GameServices::ConvertToDouble("202401010000000000"), 202401010000000000.0);
    EXPECT_EQ(GameServices::ConvertToDouble("12.5"), 12.5);
}

}  // namespace
}  // namespace hr
