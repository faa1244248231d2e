/*
 * Pins down the exact text that floats, integers and dates are written as and read from,
 * independent of the machine's locale. The parsers return an empty optional for text they refuse,
 * so the tables pair accepted spellings with near misses. Formatting and parsing are also run one
 * after the other, to show which floats survive the trip exactly and which merely settle on a
 * stable text. The last part switches the process to a German locale and repeats a sample of the
 * checks, then puts the former locale back.
 */
#include "platform/diagnostics/Culture.h"
#include "platform/diagnostics/DateTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
namespace {

TEST(FormatFloatTest, GeneralFormatWithSevenSignificantDigits) {
    struct Case {
        float value;
        std::string_view text;
    };
    // The neighbouring rows mark where the exponent form starts: 1234567 has seven digits and
    // stays plain while 1e7 becomes 1e+07, and 0.0001 stays plain while 0.00001 becomes 1e-05. The
    // float nearest to 123456789 is 123456792, and seven digits of it give 1.234568e+08.
    const Case cases[] = {
        {10.5f, "10.5"},
        {20.0f, "20"},
        {-3.0f, "-3"},
        {0.1f, "0.1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1e7f, "1e+07"},
        {123456789.0f, "1.234568e+08"},
        {1234567.0f, "1234567"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {-1.5e-10f, "-1.5e-10"},
        {std::numeric_limits<float>::max(), "3.402823e+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFloat(c.value), c.text);
    }
    EXPECT_EQ(formatFloat(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(ParseFloatTest, AcceptsPlainDecimalText) {
    struct Case {
        std::string_view text;
        float value;
    };
    // Values are compared exactly, so the parser has to pick the nearest float. 1.234568e+08
    // therefore reads as 123456800, not as the 123456789 it may have been written from.
    const Case cases[] = {
        {"10.5", 10.5f},     {"-3", -3.0f},         {"+5", 5.0f},          {"+0.25", 0.25f},
        {".5", 0.5f},        {"-.5", -0.5f},        {"5.", 5.0f},          {"0012.50", 12.5f},
        {"1e+07", 1e7f},     {"1E7", 1e7f},         {"1.234568e+08", 123456800.0f},
        {"2.5e-3", 0.0025f}, {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1.401298e-45", std::numeric_limits<float>::denorm_min()},
        {"0.1", 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> parsed = parseFloat(c.text);
        // This has to stop the test, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.value);
    }
    // Minus zero compares equal to zero, so a row in the table would not notice a lost sign.
    const std::optional<float> negativeZero = parseFloat("-0");
    ASSERT_TRUE(negativeZero.has_value());
    EXPECT_TRUE(std::signbit(*negativeZero));
}

TEST(ParseFloatTest, RejectsAnythingButAWholeNumber) {
    using namespace std::string_view_literals;
    // Numbers out of range are refused instead of turning into infinity or zero: 1e39 is too
    // large, and 1e-50 is too small even for a subnormal. The sv suffix keeps the final zero byte
    // of "1.5\0" in the view, which would otherwise end at 1.5 and be valid.
    const std::string_view cases[] = {
        "", "+", "-", ".", "+-1", "++1", "-+1", "1,5", "1.5x", "abc", " 1.5", "1.5 ", "1 000", "1e", "1e+",
        "0x1p3", "0x10", "inf", "-inf", "+inf", "infinity", "nan", "-nan", "NaN", "nan(1)",
        "1e39", "-1e39", "3.402824e+38", "1e-50", "1.5\0"sv, "1..5", "--1",
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(parseFloat(text).has_value());
    }
}

TEST(ParseFloatTest, FormattedFloatsReadBack) {
    // Values with at most seven significant digits come back bit for bit, including zero's
    // sign and the subnormals, where seven digits resolve finer than the float spacing.
    const float exact[] = {0.1f,   0.3f,  0.7f,   2.675f, 9.999999f, 1e-7f,  -123.456f,  4194304.0f, 1e10f,
                           3e38f,  -0.0f, 1e-40f, std::numeric_limits<float>::denorm_min(), 5.877472e-39f};
    for (const float x : exact) {
        const std::string text = formatFloat(x);
        SCOPED_TRACE(text);
        const std::optional<float> back = parseFloat(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, x);
        // The comparison above accepts 0.0f for -0.0f, so the sign needs its own check.
        EXPECT_EQ(std::signbit(*back), std::signbit(x));
    }

    // Seven digits cannot tell every pair of neighbouring floats apart. These come back within
    // a few units in the last place, and writing what was read gives the same text again, so
    // saving and loading a setting over and over never drifts.
    const float awkward[] = {1.0f / 3.0f,
                             2.0f / 3.0f,
                             3.14159265f,
                             std::nextafter(1.0f, 2.0f),
                             std::nextafter(0.1f, 1.0f),
                             8388607.5f,
                             16777215.0f,
                             123456789.0f,
                             std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::epsilon()};
    for (const float x : awkward) {
        const std::string text = formatFloat(x);
        SCOPED_TRACE(text);
        const std::optional<float> back = parseFloat(text);
        ASSERT_TRUE(back.has_value());
        // EXPECT_FLOAT_EQ allows four units in the last place. For example 16777215 is written as
        // 1.677722e+07 and reads back as 16777220, three floats away, which is then written as the
        // same text again.
        EXPECT_FLOAT_EQ(*back, x);
        EXPECT_EQ(formatFloat(*back), text);
    }
}

TEST(ParseIntTest, AcceptsInt32AndNothingElse) {
    struct Case {
        std::string_view text;
        std::optional<int> value;
    };
    // The rows on both sides of each limit differ by one: 2147483647 is accepted and 2147483648 is
    // not. The minimum is spelled -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    const Case cases[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"+42", 42},
        {"-17", -17},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1,000", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals checks presence and value together, so a refused text cannot pass as
        // 0.
        EXPECT_EQ(parseInt(c.text), c.value);
    }
}

TEST(ToLowerInvariantTest, OnlyAsciiLettersChange) {
    EXPECT_EQ(toLowerInvariant("Helicopters/Devezorad"), "helicopters/devezorad");
    // The characters @ and [ are the neighbours of A and Z, and ` and { those of a and z, so a
    // range that is off by one at either end shows up here.
    EXPECT_EQ(toLowerInvariant("AZaz09@[`{_"), "azaz09@[`{_");
    // Turkish dotted capital I and German sharp s stay as they are, byte for byte.
    EXPECT_EQ(toLowerInvariant("I\xC4\xB0\xC3\x9F\xC3\x84"), "i\xC4\xB0\xC3\x9F\xC3\x84");
    // The length is passed explicitly, so the zero byte is part of the text and the letter after
    // it must change too.
    EXPECT_EQ(toLowerInvariant(std::string_view("A\0B", 3)), std::string("a\0b", 3));
    EXPECT_EQ(toLowerInvariant(""), "");
}

// A German locale writes decimals with a comma. The text functions must not notice.
class GermanLocaleTest : public testing::Test {
protected:
    void SetUp() override {
        // The pointer setlocale() returns may be overwritten by the next call, so the name is
        // copied before the locale is switched.
        saved_ = std::setlocale(LC_ALL, nullptr);
        // A failed call leaves the locale as it was. Skipping here leaves out the test body, but
        // TearDown() still runs, and by then saved_ is already filled.
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
        }
        // This proves that the C library really writes a comma now. Otherwise the test could pass
        // without having tried anything.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale is active but does not use a decimal comma";
    }
    // The locale belongs to the whole process, so tests that run later would inherit the comma.
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(GermanLocaleTest, NumbersAndDatesKeepTheInvariantForm) {
    EXPECT_EQ(formatFloat(10.5f), "10.5");
    EXPECT_EQ(formatFloat(-0.125f), "-0.125");
    EXPECT_EQ(formatFloat(123456789.0f), "1.234568e+08");
    EXPECT_EQ(parseFloat("10.5"), 10.5f);
    EXPECT_EQ(parseFloat("1.5e3"), 1500.0f);
    // This is how the active locale itself would write the number, and it must still be refused.
    EXPECT_FALSE(parseFloat("1,5").has_value());
    EXPECT_EQ(parseInt("1234567"), 1234567);
    EXPECT_FALSE(parseInt("1.234.567").has_value());

    const DateTime t = DateTime::fromCivil(2026, 6, 1, 10, 30);
    EXPECT_EQ(formatDateTime(t), "2026-06-01T10:30:00");
    // The month comes first, so 06/01 is the first of June. The dotted form on the next line is
    // the local German order and is refused.
    EXPECT_EQ(parseDateTime("06/01/2026 10:30:00"), t);
    EXPECT_FALSE(parseDateTime("01.06.2026 10:30:00").has_value());
}

}  // namespace
}  // namespace platform
