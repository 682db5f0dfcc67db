/*
 * Feeds argument lists straight to the parser and checks the parsed options or the refusal. A good
 * list gives a result to dereference; a bad one gives an empty result and fills the error string.
 */
#include <gtest/gtest.h>

#include "engine/app/CommandLine.h"

namespace engine {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    std::string error;
    const auto cl =
        CommandLine::Parse({"--data-dir", "/tmp/d",  "--headless",          "--script", "s.txt",
                            "--seed",     "42",      "--system-language",   "Russian",  "--system-memory",
                            "2999",       "--clock", "7/3/2024 9:05:00 PM", "--width",  "1920",
                            "--height",   "1080",    "--debug-draw",        "--notify", "00ff"},
                           error);
    // Stops the test here on a refusal, since the lines below dereference the result.
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->dataDir, "/tmp/d");
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(*cl->seed, 42u);
    EXPECT_EQ(*cl->systemMemoryMb, 2999);
    EXPECT_EQ(*cl->clock, "7/3/2024 9:05:00 PM");
    EXPECT_EQ(cl->width, 1920);
    EXPECT_TRUE(cl->debugDraw);
    EXPECT_FALSE(CommandLine::Parse({}, error)->debugDraw) << "the debug view is off unless asked for";
    EXPECT_EQ(*cl->notifyKey, "00ff");
}

// Two fields tell three cases apart: not given, given with a number, and given as auto, where
// renderScale stays empty.
TEST(CommandLineTest, RenderScaleIsAutoOrAFixedScale) {
    std::string error;
    const auto unset = CommandLine::Parse({"--show-fps"}, error);
    ASSERT_TRUE(unset) << error;
    EXPECT_TRUE(unset->showFps);
    EXPECT_FALSE(unset->renderScaleGiven) << "the presenter chooses: auto in a window, 1 offscreen";
    const auto fixed = CommandLine::Parse({"--render-scale", "0.75"}, error);
    ASSERT_TRUE(fixed) << error;
    EXPECT_TRUE(fixed->renderScaleGiven);
    // value_or makes a missing scale fail the comparison, where dereferencing an empty optional
    // would be undefined.
    EXPECT_FLOAT_EQ(fixed->renderScale.value_or(0.0f), 0.75f);
    const auto automatic = CommandLine::Parse({"--offscreen", "--render-scale", "auto"}, error);
    ASSERT_TRUE(automatic) << error;
    EXPECT_TRUE(automatic->renderScaleGiven);
    EXPECT_FALSE(automatic->renderScale.has_value());
}

TEST(CommandLineTest, RefusesBadArguments) {
    // Each row is refused for its own reason, such as a missing value, text in place of a number,
    // a number out of range, two modes that exclude each other or an unknown option. The nan row
    // matters because a check written as below-minimum or above-maximum is false for it.
    const std::vector<std::vector<std::string>> cases = {
        {"--seed"},
        {"--seed", "x"},
        {"--system-memory", "-5"},
        {"--headless", "--offscreen"},
        {"--width", "10"},
        {"--wat"},
        {"--render-scale", "0.3"},
        {"--render-scale", "fast"},
        {"--render-scale"},
        // An empty folder or file name would mean the working folder, or "/Save.json".
        {"--data-dir", ""},
        {"--config", ""},
        {"--script", ""},
        {"--notify", ""},
        {"--notify"},
        {"--render-scale", "nan"},
    };
    for (const auto& args : cases) {
        // A new string for each row, so a message from an earlier row cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace engine
