#include "engine/platform/Assert.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/platform/DateTime.h"

namespace {

int failures = 0;
std::string lastExpr;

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
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(t.Year(), 1);
    EXPECT_EQ(engine::SetAssertHandler(previous), &Count);
}

TEST(AssertDeathTest, DefaultHandlerAborts) {
    EXPECT_DEATH(RL_ASSERT(false, "invariant"), "Assertion failed: false \\(invariant\\)");
}

}  // namespace
