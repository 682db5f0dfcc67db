#include <gtest/gtest.h>

#include "engine/app/Automation.h"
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
    void SetUp() override {
        Loop::Reset();
        Automation::Reset();
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Automation::Reset();
        Loop::Reset();
        Clock::UseSystem();
        Log::SetQuiet(false);
    }
    // Runs the script as the application does: one poll before each frame. Returns the frames run.
    int RunScript(std::string_view text, int frameLimit = 10000) {
        std::string error;
        EXPECT_TRUE(Automation::LoadText(text, error)) << error;
        int frames = 0;
        while (Automation::BeforeFrame() == Automation::Tick::RunFrame && frames < frameLimit) {
            Loop::Frame(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AutomationTest, FramesAndWaitAdvanceTheGame) {
    EXPECT_EQ(RunScript("# a comment\n\nframes 3\n  frames 2  \n"), 5);
    EXPECT_EQ(Automation::exitCode(), 0);
    const int frames = RunScript("wait 1\n");
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
}

TEST_F(AutomationTest, WaitWhilePausedFailsInsteadOfHanging) {
    Time::timeScale = 0.0f;
    RunScript("frames 1\nwait 2\nquit\n");
    EXPECT_NE(Automation::exitCode(), 0);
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
    EXPECT_EQ(Clock::Now().ToString(), "7/3/2024 10:05:00 PM");
}

TEST_F(AutomationTest, UnknownCommandIsRefusedWithItsLine) {
    std::string error;
    EXPECT_FALSE(Automation::LoadText("frames 1\n\nteleport home\n", error));
    EXPECT_EQ(error, "line 3: unknown command: teleport");
}

TEST_F(AutomationTest, ExpectLogSeesLinesLoggedDuringTheScript) {
    RunScript("log hello there\nexpect-log hello there\nexpect-log never said\n");
    EXPECT_EQ(Automation::failure(), "line 3: expect-log never said: no log line contains \"never said\"");
}

TEST(ScriptLineTest, RestKeepsTextWithSpacesAndQuotes) {
    ScriptLine line;
    line.text = "expect-text Canvas/title   \"Hello, world\"";
    EXPECT_EQ(line.Rest(1), "Hello, world");
    EXPECT_EQ(line.Rest(1, false), "\"Hello, world\"");
    line.text = "expect-text \"odd name\" 142<size=20> KMH</size>";
    EXPECT_EQ(line.Rest(1), "142<size=20> KMH</size>");
}

}  // namespace
}  // namespace engine
