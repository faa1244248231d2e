// The view field readers see content through, and the JSON lines written for other programs.
#include "platform/content/ContentValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/Content.h"

namespace platform {
namespace {

// Each caller keeps the returned document in a local for as long as it reads values from it,
// because a ContentValue is a view and not a copy of the data.
ContentDocument parsed(const std::string& text) { return ContentDocument::parse(text, "test.json"); }

TEST(ContentValueTest, EachKindOfValueReadsAsItself) {
    // The columns are positional, so a new flag has to be added to each row in the same place. An
    // integer sets both isNumber and isInteger, while 2.5 sets isNumber alone.
    struct Case {
        const char* text;
        const char* typeName;
        bool isBool, isNumber, isInteger, isString, isArray, isObject;
        size_t size;
    };
    // 18446744073709551615 is 2^64 - 1, beyond the signed 64-bit range, and still counts as an
    // integer, so isInteger() does not promise that a value fits a signed type. size() counts
    // direct children: [1, [2, 3], {}] has 3, and a text has 0 whatever its length.
    const Case cases[] = {
        {"null", "null", false, false, false, false, false, false, 0},
        {"false", "true or false", true, false, false, false, false, false, 0},
        {"-7", "a number", false, true, true, false, false, false, 0},
        {"18446744073709551615", "a number", false, true, true, false, false, false, 0},
        {"2.5", "a number", false, true, false, false, false, false, 0},
        {R"("word")", "a text", false, false, false, true, false, false, 0},
        {"[1, [2, 3], {}]", "a list", false, false, false, false, true, false, 3},
        {R"({"a": 1, "b": [2]})", "an object", false, false, false, false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ContentDocument document = parsed(c.text);
        const ContentValue v = document.root();
        EXPECT_STREQ(v.typeName(), c.typeName);
        // The table has no column for null, so the expectation comes from the text itself and
        // holds for the first row alone.
        EXPECT_EQ(v.isNull(), std::string(c.text) == "null");
        EXPECT_EQ(v.isBool(), c.isBool);
        EXPECT_EQ(v.isNumber(), c.isNumber);
        EXPECT_EQ(v.isInteger(), c.isInteger);
        EXPECT_EQ(v.isString(), c.isString);
        EXPECT_EQ(v.isArray(), c.isArray);
        EXPECT_EQ(v.isObject(), c.isObject);
        EXPECT_EQ(v.size(), c.size);
    }

    const ContentDocument document = parsed(R"({"on": true, "count": -7, "ratio": 2.5, "name": "Port", "whole": 3})");
    const ContentValue root = document.root();
    EXPECT_TRUE(root["on"].asBool());
    EXPECT_EQ(root["count"].asInteger(), -7);
    EXPECT_DOUBLE_EQ(root["ratio"].asNumber(), 2.5);
    EXPECT_DOUBLE_EQ(root["whole"].asNumber(), 3.0) << "a whole number is a number too";
    EXPECT_EQ(root["name"].asString(), "Port");
}

TEST(ContentValueTest, WhatIsNotThereReadsAsNullWithNothingInside) {
    const ContentDocument document = parsed(R"({"list": [1, 2], "text": "x", "nothing": null})");
    const ContentValue root = document.root();
    struct Case {
        const char* what;
        ContentValue value;
    };
    // Lookups have to give a null value instead of throwing, or building this table would already
    // fail. That is what makes a chain such as root["absent"]["deeper"] usable without a check
    // after each step.
    const Case cases[] = {
        {"a missing key", root["absent"]},
        {"an index past the end", root["list"][2]},
        {"an index into a text", root["text"][0]},
        {"a key of a list", root["list"]["0"]},
        {"a key of a missing value", root["absent"]["deeper"]},
        {"no value at all", ContentValue()},
        {"no document", ContentDocument().root()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.value.isNull());
        EXPECT_STREQ(c.value.typeName(), "null");
        EXPECT_EQ(c.value.size(), 0u);
        EXPECT_FALSE(c.value.contains("x"));
        EXPECT_EQ(c.value.members().begin(), c.value.members().end());
    }
    // isNull() cannot tell a stored null from a missing key, since both read as null. contains()
    // is the way to tell them apart.
    EXPECT_TRUE(root.contains("nothing")) << "a key whose value is null is there";
    EXPECT_FALSE(root.contains("absent"));
    EXPECT_FALSE(root["list"].contains("0"));
    // Index 1 is the last valid one in this list, the neighbour of index 2 that reads as null
    // above.
    EXPECT_EQ(root["list"][1].asInteger(), 2);
}

TEST(ContentValueTest, MembersComeInKeyOrderWithTheirValues) {
    const ContentDocument document = parsed(R"({"pitch": 1, "alpha": {"z": true, "y": false}, "mid": "m", "empty": {}})");
    std::vector<std::string> keys;
    for (const ContentMember& member : document.root().members()) keys.push_back(member.key);
    // The text has pitch, alpha, mid, empty, so this order can come from sorting alone and not
    // from the order of writing.
    EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "empty", "mid", "pitch"}));

    std::vector<std::string> inner;
    for (const auto& [key, value] : document.root()["alpha"].members()) inner.push_back(key + "=" + (value.asBool() ? "1" : "0"));
    EXPECT_EQ(inner, (std::vector<std::string>{"y=0", "z=1"}));

    const ContentValue empty = document.root()["empty"];
    EXPECT_EQ(empty.members().begin(), empty.members().end());
    const ContentValue text = document.root()["mid"];
    EXPECT_EQ(text.members().begin(), text.members().end()) << "a text has no members";
}

TEST(ContentValueTest, ValuesLiveAsLongAsAnyCopyOfTheirDocument) {
    ContentValue kept;
    ContentDocument copy;
    {
        // A text this long lives in its own heap block, which is freed with the last owner of the
        // document. A short one could sit inside the string object and hide a view left dangling.
        const ContentDocument original = parsed(R"({"name": "a name long enough not to fit a short string"})");
        copy = original;
        kept = original.root()["name"];
    }
    // By now original is destroyed and copy alone keeps the document alive, yet a view taken
    // through original still reads the same text.
    EXPECT_EQ(kept.asString(), "a name long enough not to fit a short string");
    EXPECT_EQ(copy.root()["name"].asString(), kept.asString());
}

TEST(ContentValueTest, TextThatIsNotJsonNamesTheFile) {
    try {
        ContentDocument::parse(R"({"a": )", "Data/Odd.json");
        // Without this line the test would pass if parse() returned normally, as no expectation
        // would have run.
        ADD_FAILURE() << "accepted broken JSON";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "Data/Odd.json");
        // A syntax error is found before there is any value to point at, so the path stays empty
        // and the message carries the position instead.
        EXPECT_EQ(e.jsonPath(), "");
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // check for a prefix.
        EXPECT_EQ(e.message().rfind("not valid JSON: ", 0), 0u) << e.what();
        // The input is six characters long, so column 7 is the place just past its end, where the
        // value should have begun.
        EXPECT_NE(e.message().find("line 1, column 7"), std::string::npos) << e.what();
    }
}

TEST(JsonObjectOfTextsTest, WritesOneLineInTheGivenOrder) {
    struct Case {
        std::string key, text;
        std::string line;
    };
    // The expected lines are mostly raw strings, so \n there is a backslash and a letter, while in
    // the text column it is a real line break. Zürich passes through unescaped. The byte 0xFF can
    // never occur in UTF-8 and becomes EF BF BD, the replacement character U+FFFD.
    const Case cases[] = {
        {"name", "home_buy_Villa", R"({"time":"t","name":"home_buy_Villa"})"},
        {"name", "", R"({"time":"t","name":""})"},
        {"name", "say \"hi\"\\now", R"({"time":"t","name":"say \"hi\"\\now"})"},
        {"name", "two\nlines\ttab", R"({"time":"t","name":"two\nlines\ttab"})"},
        {"name", "Zürich", "{\"time\":\"t\",\"name\":\"Zürich\"}"},
        {"name", "odd \xff byte", "{\"time\":\"t\",\"name\":\"odd \xEF\xBF\xBD byte\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jsonObjectOfTexts({{"time", "t"}, {c.key, c.text}}), c.line);
    }
    EXPECT_EQ(jsonObjectOfTexts({}), "{}");
    // The order given is part of the result here, unlike members(), which sorts by key.
    EXPECT_EQ(jsonObjectOfTexts({{"z", "1"}, {"a", "2"}}), R"({"z":"1","a":"2"})") << "not sorted";
}

}  // namespace
}  // namespace platform
