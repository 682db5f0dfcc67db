/*
 * Runs small scripts through the automation service against a live engine and checks the frames
 * run, the exit code and the exact failure text. RunScript loads a text and alternates polls with
 * frames of a sixtieth of a second until the script ends. Mistakes in a script show up in two
 * places: some make loading fail with an error string, others surface when their line is reached
 * and are read from failure(). The last test needs no engine and checks how a line is split.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Automation.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    // GoogleTest builds a new fixture for each test, so scenes, clock and time scale changed by
    // one test do not reach the next.
    Engine services;
    // Runs the script as the application does: one poll before each frame. Returns the frames run.
    int RunScript(std::string_view text, int frameLimit = 10000) {
        std::string error;
        EXPECT_TRUE(Automation::LoadText(text, error)) << error;
        int frames = 0;
        // The frame limit turns a script that never finishes into a failed expectation instead of
        // a hung test run.
        while (Automation::BeforeFrame() == Automation::Tick::RunFrame && frames < frameLimit) {
            Loop::Frame(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AutomationTest, FramesAndWaitAdvanceTheGame) {
    // The comment, the empty line and the spaces around the second command add no frames: 3 + 2 =
    // 5.
    EXPECT_EQ(RunScript("# a comment\n\nframes 3\n  frames 2  \n"), 5);
    EXPECT_EQ(Automation::exitCode(), 0);
    const int frames = RunScript("wait 1\n");
    // One second is 60 frames of 1/60 s; the extra frame allows for rounding in the summed float
    // time.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
}

TEST_F(AutomationTest, WaitWhilePausedFailsInsteadOfHanging) {
    // Game time stands still at scale 0, so the two seconds could never pass and the wait has to
    // fail by itself.
    Time::timeScale = 0.0f;
    RunScript("frames 1\nwait 2\nquit\n");
    EXPECT_NE(Automation::exitCode(), 0);
    // rfind from position 0 is a prefix test, which leaves the rest of the message free.
    EXPECT_EQ(Automation::failure().rfind("line 2: wait 2:", 0), 0u) << Automation::failure();
}

TEST_F(AutomationTest, SceneCommandsAndTheFailingLine) {
    SceneManager::Register("alpha", [](Scene&) { GameObject::Create("a"); });
    SceneManager::LoadSceneAsync("alpha");
    RunScript("wait-scene alpha 5\nexpect-scene alpha\nexpect-scene beta\nframes 100\n");
    EXPECT_EQ(Automation::exitCode(), 1);
    EXPECT_EQ(Automation::failure(), "line 3: expect-scene beta: the open scene is \"alpha\"");
}

TEST_F(AutomationTest, AdvanceClockMovesTheClockService) {
    Clock::SetFixed(DateTime::FromCivil(2024, 7, 3, 21, 5, 0));
    RunScript("advance-clock 3600\n");
    // 21:05 plus 3600 s is 22:05, printed on the 12-hour clock.
    EXPECT_EQ(Clock::Now().ToString(), "7/3/2024 10:05:00 PM");
}

TEST_F(AutomationTest, UnknownCommandIsRefusedWithItsLine) {
    std::string error;
    EXPECT_FALSE(Automation::LoadText("frames 1\n\nteleport home\n", error));
    // Empty lines count, so the number matches what an editor shows for the script.
    EXPECT_EQ(error, "line 3: unknown command: teleport");
}

TEST_F(AutomationTest, BadNumbersFailTheirLineInsteadOfPassingOrHanging) {
    struct Case {
        const char* line;
        const char* why;
    };
    // The rows cover values that a plain conversion could let through: a count too big for 64
    // bits, 1e400 beyond a double, nan, which fails every ordered comparison, and trailing text as
    // in 5s. 100000001 is one above the largest count allowed.
    const std::vector<Case> table = {
        {"frames 99999999999999999999", "frames: needs a whole number from 0 to 100000000"},
        {"frames nan", "frames: needs a whole number"},
        {"frames -1", "frames: needs a whole number"},
        {"frames 2.5", "frames: needs a whole number"},
        {"frames 100000001", "frames: needs a whole number"},
        {"frames", "frames needs a count"},
        {"wait nan", "wait: needs seconds from 0 to"},
        {"wait inf", "wait: needs seconds"},
        {"wait 1e400", "wait: needs seconds"},
        {"wait -3", "wait: needs seconds"},
        {"wait 5s", "wait: needs seconds"},
        {"wait-scene alpha nan", "wait-scene: timeout: needs seconds"},
        {"wait-scene alpha -1", "wait-scene: timeout: needs seconds"},
        {"advance-clock nan", "advance-clock: needs a number"},
        {"advance-clock 1e300", "advance-clock: needs a number"},
        {"quit now", "quit takes nothing after it"},
        {"background", "background needs on or off"},
        {"background away", "background needs on or off"},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.line);
        const int frames = RunScript(std::string("frames 1\n") + row.line + "\nquit\n", 100);
        // The first line may run its one frame; the bad line must then fail at the next poll,
        // before the quit after it can end the script normally.
        EXPECT_LE(frames, 1);  // failed at once, never ran on
        EXPECT_EQ(Automation::exitCode(), 1);
        EXPECT_EQ(Automation::failure().rfind(std::string("line 2: ") + row.line + ": " + row.why, 0), 0u)
            << Automation::failure();
    }
}

TEST_F(AutomationTest, ScriptsWithNothingToRunOrAnOpenQuoteAreRefused) {
    std::string error;
    EXPECT_FALSE(Automation::LoadText("# only a comment\n\n", error));
    EXPECT_EQ(error, "the script holds no command");
    EXPECT_FALSE(Automation::LoadText("frames 1\nexpect-text title \"unclosed\n", error));
    EXPECT_EQ(error, "line 2: a quote is not closed");
}

TEST_F(AutomationTest, ScriptFilesMustBeSmallRegularFiles) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rushlane-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path big = dir / "big.txt";
    {
        std::string text;
        while (text.size() <= Automation::kMaxScriptBytes) text += "frames 1\n";
        std::ofstream(big) << text;
    }
    struct Case {
        std::string file;
        const char* why;
    };
    // /dev/zero never reaches an end, so a loader that read before checking the file type would
    // not return.
    const std::vector<Case> table = {
        {dir.string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {(dir / "missing.txt").string(), "no such file"},
        {big.string(), "larger than 1 MB"},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.file);
        std::string error;
        EXPECT_FALSE(Automation::Load(row.file, error));
        EXPECT_NE(error.find(row.why), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AutomationTest, ExpectLogSeesLinesLoggedDuringTheScript) {
    RunScript("log hello there\nexpect-log hello there\nexpect-log never said\n");
    EXPECT_EQ(Automation::failure(), "line 3: expect-log never said: no log line contains \"never said\"");
}

TEST(ScriptLineTest, RestKeepsTextWithSpacesAndQuotes) {
    ScriptLine line;
    line.text = "expect-text Canvas/title   \"Hello, world\"";
    // Rest(1) skips the command and one argument, then drops the quotes around what is left;
    // passing false keeps them.
    EXPECT_EQ(line.Rest(1), "Hello, world");
    EXPECT_EQ(line.Rest(1, false), "\"Hello, world\"");
    line.text = "expect-text \"odd name\" 142<size=20> KMH</size>";
    // A quoted argument counts as one despite its space, and the spaces inside the remaining text
    // survive.
    EXPECT_EQ(line.Rest(1), "142<size=20> KMH</size>");
}

}  // namespace
}  // namespace engine
