#include "engine/platform/Log.h"

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::Log;
using engine::LogType;
namespace fs = std::filesystem;

// The file's lines without their time of day; a line without one fails the test. The file made by hand
// before the log opened it has none.
std::vector<std::string> FileLines(const fs::path& file) {
    std::string text;
    std::vector<std::string> lines;
    if (!engine::Storage::ReadText(file, text))
        return lines;
    static const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*))");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, stamped))
            lines.push_back(m[1]);
        else if (line.find_first_not_of('x') == std::string::npos)
            lines.push_back(line);
        else
            ADD_FAILURE() << "no time of day: " << line;
    }
    return lines;
}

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
    EXPECT_EQ(FileLines(tmp.path / "log.txt"),
              (std::vector<std::string>{"Error: from a worker", "from main"}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, "from main");
}

TEST_F(LogTest, FileStartsAfreshPastItsLimitKeepingOneOldFile) {
    TempFolder tmp;
    const fs::path file = tmp.path / "log.txt";
    const fs::path old = tmp.path / "log.old.txt";
    // A log left over the limit by the last launch moves aside when the game opens it.
    ASSERT_TRUE(engine::Storage::WriteTextAtomic(file, std::string(300, 'x') + "\n"));
    Log::SetMaxFileBytes(200);
    Log::OpenFile(file);
    EXPECT_TRUE(FileLines(file).empty());
    EXPECT_EQ(FileLines(old), (std::vector<std::string>{std::string(300, 'x')}));

    // Each line is 24 bytes of time and 76 of text: the second reaches the limit and starts the next file,
    // the fourth the one after, and only the latest old file is kept.
    const std::string text(75, 'a');
    for (char c : std::string("1234")) Log::Info(text.substr(1) + c);
    Log::Info("last");
    Log::OpenFile({});
    Log::SetMaxFileBytes(0);
    EXPECT_EQ(FileLines(old), (std::vector<std::string>{text.substr(1) + '3', text.substr(1) + '4'}));
    EXPECT_EQ(FileLines(file), (std::vector<std::string>{"last"}));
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
