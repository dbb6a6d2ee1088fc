/*
 * Checks that flat records survive the trip to JSON text and back, and that bad text comes back as
 * an error. Reading yields either a record or an error message, so the tests assert Ok() before
 * they touch the record. Given a list of keys, the reader picks out just those and is strict about
 * their types; without one it drops values that a record cannot hold.
 */
#include "engine/store/json.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace hr {
namespace {

TEST(Json, WriteKeepsCallerOrderAndIsCompact) {
    FlatRecord r;
    r.Set("zeta", 1).Set("alpha", "two").Set("mid", -3);
    EXPECT_EQ(Json::Write(r), R"({"zeta":1,"alpha":"two","mid":-3})");
    // Setting an existing key keeps its place.
    r.Set("zeta", "again");
    EXPECT_EQ(Json::Write(r), R"({"zeta":"again","alpha":"two","mid":-3})");
    EXPECT_EQ(Json::Write(FlatRecord{}), "{}");
}

TEST(Json, WriteEscapesTextAndReplacesInvalidUtf8) {
    // The input is a std::string because one case has a NUL in the middle; a char pointer would
    // cut its 8 bytes to 3.
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"say \"hi\"", R"({"t":"say \"hi\""})"},
        {"back\\slash", R"({"t":"back\\slash"})"},
        {"line\nbreak\ttab", R"({"t":"line\nbreak\ttab"})"},
        {std::string("nul\0here", 8), R"({"t":"nul\u0000here"})"},
        {"\x01", R"({"t":"\u0001"})"},
        {"h\xc3\xa9llo", "{\"t\":\"h\xc3\xa9llo\"}"},
        // A lone continuation byte and a truncated sequence become U+FFFD.
        {"a\x80z", "{\"t\":\"a\xef\xbf\xbdz\"}"},
        {"end\xe2\x82", "{\"t\":\"end\xef\xbf\xbd\"}"},
    };
    for (const Case& c : cases) {
        FlatRecord r;
        r.Set("t", c.text);
        EXPECT_EQ(Json::Write(r), c.json) << c.json;
    }
}

TEST(Json, RoundTripKeepsOrderAndValues) {
    FlatRecord r;
    // The largest 64-bit integer has more digits than a double keeps, so a reader that went
    // through floating point would change it.
    r.Set("coins", std::numeric_limits<std::int64_t>::max())
        .Set("debt", std::numeric_limits<std::int64_t>::min())
        .Set("name", "Tower \"Top\" \xe2\x98\x85")
        .Set("empty", "")
        .Set("zero", 0)
        .Set("flag", true);
    JsonReadResult back = Json::Read(Json::Write(r));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(*back.record, r);
    EXPECT_EQ(back.record->Int("flag"), 1);
    EXPECT_EQ(back.record->Text("coins"), std::nullopt);  // an integer is not text
}

TEST(Json, ReadWithKeysAcceptsAnyOrderAndIgnoresUnknownKeys) {
    constexpr std::array<std::string_view, 3> KEYS = {"best", "skin", "missing"};
    JsonReadResult r = Json::Read(
        R"({"unknown":{"deep":[1,2]},"skin":"glass","extra":1.5,"best":42,"on":false})", KEYS);
    ASSERT_TRUE(r.Ok()) << r.error;
    // Two of the three wanted keys are in the text. The third is left out without an error, and
    // 1.5 does no harm because its key was not asked for.
    ASSERT_EQ(r.record->Size(), 2u);
    // Fields come out in the order asked for.
    EXPECT_EQ(r.record->Fields()[0].key, "best");
    EXPECT_EQ(r.record->Int("best"), 42);
    EXPECT_EQ(r.record->Text("skin"), "glass");
    EXPECT_FALSE(r.record->Has("missing"));

    // Without keys, every usable field is kept in document order.
    JsonReadResult all = Json::Read(R"({"b":2,"a":"x","f":1.5,"o":{},"t":true})");
    ASSERT_TRUE(all.Ok()) << all.error;
    EXPECT_EQ(Json::Write(*all.record), R"({"b":2,"a":"x","t":1})");
}

TEST(Json, MalformedTextIsAnErrorNotACrash) {
    // Some of these are valid JSON, such as 42 and [1,2]; they fail because the root has to be an
    // object.
    const std::string cases[] = {
        "",
        "{",
        "{\"a\":}",
        "{\"a\":1,}",
        "{'a':1}",
        "nul",
        "[1,2]",
        "\"just text\"",
        "42",
        "{} trailing",
        "{\"a\":\"\xff\"}",  // invalid UTF-8 inside the document
        std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        JsonReadResult r = Json::Read(text);
        EXPECT_FALSE(r.Ok()) << text.substr(0, 40);
        EXPECT_FALSE(r.error.empty()) << text.substr(0, 40);
    }
}

TEST(Json, NestingIsBoundedBeforeAnythingIsParsed) {
    // The outer brace is one level, so MAX_RECORD_DEPTH - 1 brackets inside it reach the limit
    // exactly. The second text has one bracket more.
    const std::string deep = "{\"a\":" + std::string(Json::MAX_RECORD_DEPTH - 1, '[') + "1" +
                             std::string(Json::MAX_RECORD_DEPTH - 1, ']') + ",\"b\":2}";
    JsonReadResult atLimit = Json::Read(deep);
    ASSERT_TRUE(atLimit.Ok()) << atLimit.error;
    EXPECT_EQ(atLimit.record->Int("b"), 2);  // the nested value is skipped

    const std::string deeper = "{\"a\":" + std::string(Json::MAX_RECORD_DEPTH, '[') + "1" +
                               std::string(Json::MAX_RECORD_DEPTH, ']') + "}";
    JsonReadResult over = Json::Read(deeper);
    EXPECT_FALSE(over.Ok());
    EXPECT_NE(over.error.find("nested"), std::string::npos) << over.error;

    struct Case {
        std::string text;
        int depth;
        bool within;
    };
    // Depth is the highest number of brackets open at once, so [[]][[]] peaks at 2 although it
    // opens four. Closers stop at zero: if they counted below it, ]]]]{{ would end at -2 and pass
    // a limit of 1.
    const Case cases[] = {
        {R"({"a":"[[[[[[[[[[","b":"\"{{{{{{"})", 1, true},  // brackets in text do not count
        {"[[]]", 1, false},
        {"[[]][[]]", 2, true},
        {"]]]]{", 1, true},  // stray closers do not buy depth
        {"]]]]{{", 1, false},
        {std::string(1000000, '{'), 100, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Json::WithinDepth(c.text, c.depth), c.within) << c.text.substr(0, 40);
    }
}

TEST(Json, WantedKeyOfWrongTypeIsAnError) {
    constexpr std::array<std::string_view, 1> KEYS = {"score"};
    // Wrapped into 64 signed bits, the last number would read as -1, so it has to be refused
    // instead.
    const char* cases[] = {
        R"({"score":[1]})", R"({"score":1.5})", R"({"score":null})",
        R"({"score":18446744073709551615})",  // does not fit in 64 signed bits
    };
    for (const char* text : cases) {
        JsonReadResult r = Json::Read(text, KEYS);
        EXPECT_FALSE(r.Ok()) << text;
        EXPECT_NE(r.error.find("score"), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace hr
