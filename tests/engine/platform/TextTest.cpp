/*
 * Checks number formatting, rounding and indexed placeholders. The number tests run once under the
 * C locale and once under German, so that a conversion following the process locale would print a
 * comma and fail. The fixture saves the locale, switches it and puts it back; placeholder tests
 * need no locale and stand apart.
 */
#include "engine/platform/Text.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/platform/TempFolder.h"

namespace {

using namespace engine;

// Selects a locale; when de_DE is not installed, compiles it into a private folder if localedef can.
bool SelectLocale(const char* name) {
    if (std::setlocale(LC_ALL, name) != nullptr)
        return true;
    if (std::string(name) != "de_DE.UTF-8")
        return false;
    // Static, so the compiled locale stays on disk until the program ends and can be loaded again
    // by later tests.
    static TempFolder compiled;
    // Runs localedef at most once per process, and its outcome is remembered for later calls.
    static bool built =
        std::system(("localedef -i de_DE -f UTF-8 " + (compiled.path / name).string() + " >/dev/null 2>&1")
                        .c_str()) == 0;
    if (!built)
        return false;
    // The C library looks in LOCPATH for locales, so it must be set before the second attempt.
    setenv("LOCPATH", compiled.path.c_str(), 1);
    return std::setlocale(LC_ALL, name) != nullptr;
}

// Runs every case under the C locale and under one whose decimal point is a comma.
class TextTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The returned text may be overwritten by the next setlocale call, hence the copy.
        saved = std::setlocale(LC_ALL, nullptr);
        if (!SelectLocale(GetParam()))
            GTEST_SKIP() << "locale " << GetParam() << " missing";
        if (std::string(GetParam()) != "C") {
            ASSERT_STREQ(std::localeconv()->decimal_point,
                         ",");  // the case is only worth running with a comma
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, saved.c_str()); }
    std::string saved;
};

TEST_P(TextTest, PatternsRoundHalfAwayFromZero) {
    struct Case {
        double v;
        const char* p0;
        const char* p00;
    };
    // Ties go by the decimal digits and not by the binary value: 0.15 is stored slightly below
    // 0.15 and still gives 0.2. A result that rounds to zero loses its minus sign, as -0.04 does.
    const Case cases[] = {
        {2.5, "3", "2.5"},
        {-2.5, "-3", "-2.5"},
        {3.5, "4", "3.5"},
        {0.4, "0", "0.4"},
        {-0.4, "0", "-0.4"},
        {0.25, "0", "0.3"},
        {-0.25, "0", "-0.3"},
        {0.15, "0", "0.2"},
        {2.675, "3", "2.7"},
        {9.95, "10", "10.0"},
        {99.96, "100", "100.0"},
        {0, "0", "0.0"},
        {1234567.0, "1234567", "1234567.0"},
        {0.04, "0", "0.0"},
        {-0.04, "0", "0.0"},
        {1e20, "100000000000000000000", "100000000000000000000.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::Pattern0(c.v), c.p0) << c.v;
        EXPECT_EQ(text::Pattern0_0(c.v), c.p00) << c.v;
    }
}

TEST_P(TextTest, DefaultIsShortestRoundTrip) {
    struct Case {
        float v;
        const char* text;
    };
    // Very small and very large values switch to an exponent of at least two digits, as in 1E-06,
    // while 123456 is written out.
    const Case cases[] = {{44.0f, "44"},         {40.5f, "40.5"},
                          {0.1f, "0.1"},         {-3.25f, "-3.25"},
                          {0.0f, "0"},           {-0.0f, "0"},
                          {123456.0f, "123456"}, {1e-6f, "1E-06"},
                          {1e20f, "1E+20"},      {0.333333343f, "0.33333334"}};
    for (const Case& c : cases) EXPECT_EQ(text::Default(c.v), c.text) << c.v;
    for (float v : {0.1f, 1.0f / 3.0f, 16777217.0f, 3.4e-5f, 98.6f}) {
        std::string t = text::Default(v);
        float back = 0;
        // from_chars ignores the locale, so the comma locale cannot disturb the reading back.
        std::from_chars(t.data(), t.data() + t.size(), back);
        EXPECT_EQ(back, v) << t;  // reads back to the same float
    }
}

TEST_P(TextTest, IntAndRoundHalfEven) {
    EXPECT_EQ(text::Int(0), "0");
    EXPECT_EQ(text::Int(-1234567), "-1234567");
    EXPECT_EQ(text::Int(9223372036854775807LL), "9223372036854775807");
    // A tie goes to the even neighbour, 12.5 to 12 and 13.5 to 14, whereas 2.51 is no tie and goes
    // up.
    EXPECT_EQ(text::RoundHalfEven(12.5), 12);
    EXPECT_EQ(text::RoundHalfEven(13.5), 14);
    EXPECT_EQ(text::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(text::RoundHalfEven(2.51), 3);
}

INSTANTIATE_TEST_SUITE_P(Locales, TextTest, testing::Values("C", "de_DE.UTF-8"));

TEST(TextFormat, ReplacesIndexedArguments) {
    EXPECT_EQ(text::Format("{0} m", {"120"}), "120 m");
    EXPECT_EQ(text::Format("+ {0} $", {"15"}), "+ 15 $");
    EXPECT_EQ(text::Format("{1}/{0}/{1}", {"a", "b"}), "b/a/b");
    // A doubled brace stands for a literal one, so the first {0} here is not a placeholder.
    EXPECT_EQ(text::Format("{{0}} {0}", {"x"}), "{0} x");
    // Unknown or malformed places stay as written rather than failing.
    EXPECT_EQ(text::Format("{2} {x} {", {"a"}), "{2} {x} {");
}

}  // namespace
