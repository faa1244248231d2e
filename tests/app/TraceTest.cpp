// How trace records are written: valid JSON whatever the text, one number format.
#include <cmath>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "common/SharedTypes.h"
#include "platform/core/Trace.h"

using namespace platform;

namespace {

TEST(Trace, RecordsAreJsonWithFixedNumbers) {
    app_test::TempDir dir;
    const auto file = dir / "t.jsonl";
    {
        // The inner scope destroys the trace before the file is read back. It is detached first,
        // so the static record() is not left with a dead object.
        Trace trace(file);
        Trace::use(&trace);
        // A hex escape takes in every hex digit after it, so the spaces after \x01 and \xa9 must
        // stay: without them "caf" and "ba" would join the escapes.
        const std::string awkward = std::string("say \"hi\"\\\n\ttab\x01 caf\xc3\xa9 bad\xff end");
        Trace::record("event", {{"text", awkward},
                                {"count", 42},
                                {"big", uint64_t{18446744073709551615ull}},
                                {"half", 0.5f},
                                {"tiny", -1e-9},
                                {"nan", std::nan("")},
                                {"pos", Vector3(1.0f, -2.5f, 0.125f)},
                                {"stick", Vector2(-0.0f, 1.0f)},
                                {"reason", DeathReason::WATER_CRASH},
                                {"ok", true},
                                {"none", TraceValue()}});
        Trace::use(nullptr);
        Trace::record("event", {{"lost", 1}});  // nothing attached: goes nowhere
    }
    const std::string text = app_test::readFile(file);
    const auto records = app_test::readTrace(file);
    // A count of one also shows that the record made after detaching did not reach the file.
    ASSERT_EQ(records.size(), 1u) << text;
    const auto& r = records[0];
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind(R"({"t":0.000000,"frame":0,"type":"event","text":)", 0), 0u) << "t, frame and type come first";
    // The valid UTF-8 pair c3 a9 survives, while ff, which cannot occur in UTF-8, comes back as ef
    // bf bd, the replacement character U+FFFD.
    EXPECT_EQ(r["text"], "say \"hi\"\\\n\ttab\x01 caf\xc3\xa9 bad\xef\xbf\xbd end");
    EXPECT_TRUE(r["count"].is_number_integer());
    EXPECT_EQ(r["count"], 42);
    EXPECT_EQ(r["big"].get<uint64_t>(), 18446744073709551615ull) << "a seed uses all 64 bits";
    // Number formats are checked in the raw text, because parsing would lose the trailing zeros
    // and the sign of a zero.
    EXPECT_NE(text.find("\"half\":0.500000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"tiny\":0.000000"), std::string::npos) << "no negative zero: " << text;
    EXPECT_TRUE(r["nan"].is_null());
    EXPECT_NE(text.find("\"pos\":[1.000000,-2.500000,0.125000]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"stick\":[0.000000,1.000000]"), std::string::npos) << text;
    EXPECT_EQ(r["reason"], "WATER_CRASH");
    EXPECT_EQ(r["ok"], true);
    EXPECT_TRUE(r["none"].is_null());
}

TEST(Trace, AnUnwritableFileIsNamed) {
    try {
        Trace trace("/no/such/folder/t.jsonl");
        // Reached only if the constructor does not throw; an exception of another type passes the
        // catch and fails the test too.
        ADD_FAILURE() << "opened a file in a folder that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/folder/t.jsonl"), std::string::npos) << e.what();
    }
}

}  // namespace
