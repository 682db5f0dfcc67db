/*
 * Tests the assertion and check macros by swapping in a handler that counts calls and keeps the
 * failed expression's text. Failed checks on bad data go to the log, while failed invariants go to
 * the handler. The counter and the text are globals shared by the tests, so each test that uses
 * them zeroes the counter first and puts the previous handler back at the end.
 */
#include "engine/platform/Assert.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/DateTime.h"
#include "engine/platform/Log.h"

namespace {

int failures = 0;
std::string lastExpr;

// Returns normally where the default handler aborts, so a test can run on past a failed assertion.
void Count(const char*, int, const char* expr, const char*) {
    ++failures;
    lastExpr = expr;
}

TEST(Assert, HandlerSeesFailuresOnly) {
    engine::AssertFn previous = engine::SetAssertHandler(&Count);
    failures = 0;
    RL_ASSERT(1 + 1 == 2, "fine");
    EXPECT_EQ(failures, 0);
    RL_ASSERT(1 + 1 == 3, "broken");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(lastExpr, "1 + 1 == 3");
    // Invalid civil fields are a programming error, and still give a usable value.
    engine::DateTime t = engine::DateTime::FromCivil(2024, 13, 1);
    // One failure from the false sum, one raised inside FromCivil for month 13.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(t.Year(), 1);
    // SetAssertHandler returns the handler it replaces, so this one call restores the old handler
    // and shows that Count was still installed.
    EXPECT_EQ(engine::SetAssertHandler(previous), &Count);
}

// Each form with a good and a bad value: what it returns, and what it reports.
int Checked(int v) {
    RL_CHECK_V(v >= 0, -1, "negative: " + std::to_string(v));
    return v * 2;
}
void CheckedVoid(int v, int& out) {
    RL_CHECK(v >= 0, "negative");
    out = v;
}
int Asserted(int v) {
    RL_ASSERT_OR_RETURN_V(v >= 0, -1, "negative");
    return v * 2;
}
void AssertedVoid(int v, int& out) {
    RL_ASSERT_OR_RETURN(v >= 0, "negative");
    out = v;
}

TEST(Assert, FailAndReturnFormsReturnTheirValueAndReportOnce) {
    std::vector<std::string> lines;
    engine::Log::SetQuiet(true);
    const int hook = engine::Log::AddHook(
        [&](std::string_view message, std::string_view, engine::LogType) { lines.emplace_back(message); });
    engine::AssertFn previous = engine::SetAssertHandler(&Count);
    failures = 0;

    int out = 7;
    EXPECT_EQ(Checked(3), 6);
    CheckedVoid(3, out);
    EXPECT_EQ(out, 3);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Checked(-4), -1);
    CheckedVoid(-4, out);
    EXPECT_EQ(out, 3) << "the rest of the function did not run";
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 matches at the start or not at all, so this is a
    // starts-with test.
    EXPECT_EQ(lines[0].rfind("negative: -4 (v >= 0 failed at ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("AssertTest.cpp:"), std::string::npos) << lines[0];
    EXPECT_EQ(failures, 0) << "bad data is no broken invariant";

    EXPECT_EQ(Asserted(3), 6);
    AssertedVoid(5, out);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Asserted(-1), -1);
    AssertedVoid(-1, out);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(lastExpr, "v >= 0");
    EXPECT_EQ(lines.size(), 2u) << "the handler, not the log, hears of invariants";

    engine::SetAssertHandler(previous);
    engine::Log::RemoveHook(hook);
    engine::Log::SetQuiet(false);
}

TEST(AssertDeathTest, DefaultHandlerAborts) {
    // The statement runs in a child process whose error output is matched as a regular expression,
    // hence the escaped parentheses.
    EXPECT_DEATH(RL_ASSERT(false, "invariant"), "Assertion failed: false \\(invariant\\)");
}

}  // namespace
