#include "engine/platform/Log.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::Log;
using engine::LogType;

struct Seen {
    std::string message;
    std::string trace;
    LogType type;
};

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        id = Log::AddHook([this](std::string_view m, std::string_view t, LogType k) {
            seen.push_back({std::string(m), std::string(t), k});
        });
    }
    void TearDown() override {
        Log::RemoveHook(id);
        Log::OpenFile({});
        Log::SetQuiet(false);
    }
    int id = 0;
    std::vector<Seen> seen;
};

TEST_F(LogTest, HookGetsMessageKindAndTrace) {
    Log::Info("Error Save File");
    Log::Warning("low memory");
    Log::Error("Error Load File");
    Log::Write(LogType::Exception, "thrown");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, "Error Save File");
    EXPECT_EQ(seen[0].type, LogType::Log);
    EXPECT_EQ(seen[0].trace, "");
    EXPECT_EQ(seen[1].type, LogType::Warning);
    EXPECT_EQ(seen[2].message, "Error Load File");
    EXPECT_EQ(seen[2].type, LogType::Error);
    EXPECT_NE(seen[2].trace, "");
    EXPECT_EQ(seen[3].type, LogType::Exception);

    Log::RemoveHook(id);
    Log::Info("after removal");
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(LogTest, HookThatLogsDoesNotRecurse) {
    int calls = 0;
    int inner = Log::AddHook([&](std::string_view, std::string_view, LogType) {
        ++calls;
        Log::Error("send failed");  // would feed itself without the guard
    });
    Log::Info("first");
    Log::RemoveHook(inner);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(seen.size(), 1u);  // the hook's own line reaches no hook
    EXPECT_EQ(seen[0].message, "first");
    Log::Info("second");
    EXPECT_EQ(seen.size(), 2u);  // the guard is released afterwards
}

TEST_F(LogTest, HookMayRemoveItselfWhileCalled) {
    int self = 0;
    int calls = 0;
    self = Log::AddHook([&](std::string_view, std::string_view, LogType) {
        ++calls;
        Log::RemoveHook(self);
    });
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LogTest, OtherThreadsReachFileButNotHooks) {
    TempFolder tmp;
    Log::OpenFile(tmp.path / "log.txt");
    std::thread([] { Log::Error("from a worker"); }).join();
    Log::Info("from main");
    Log::OpenFile({});
    std::string text;
    ASSERT_TRUE(engine::Storage::ReadText(tmp.path / "log.txt", text));
    EXPECT_EQ(text, "Error: from a worker\nfrom main\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, "from main");
}

TEST_F(LogTest, InfoOnceLogsFirstTimePerKey) {
    Log::InfoOnce("log-test-a", "site off");
    Log::InfoOnce("log-test-a", "site off again");
    Log::InfoOnce("log-test-b", "mail off");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, "site off");
    EXPECT_EQ(seen[1].message, "mail off");
}

}  // namespace
