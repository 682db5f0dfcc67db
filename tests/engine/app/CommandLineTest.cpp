#include <gtest/gtest.h>

#include "engine/app/CommandLine.h"

namespace engine {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    std::string error;
    const auto cl =
        CommandLine::Parse({"--data-dir", "/tmp/d", "--headless", "--script", "s.txt", "--seed", "42",
                            "--system-language", "Russian", "--system-memory", "2999", "--clock",
                            "7/3/2024 9:05:00 PM", "--width", "1920", "--height", "1080"},
                           error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->dataDir, "/tmp/d");
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(*cl->seed, 42u);
    EXPECT_EQ(*cl->systemMemoryMb, 2999);
    EXPECT_EQ(*cl->clock, "7/3/2024 9:05:00 PM");
    EXPECT_EQ(cl->width, 1920);
}

TEST(CommandLineTest, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"--seed"},        {"--seed", "x"}, {"--system-memory", "-5"}, {"--headless", "--offscreen"},
        {"--width", "10"}, {"--wat"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace engine
