// Files that are not regular files (a FIFO, a device, a folder) in the place of a store, a log or a
// configuration: every reader treats them as unreadable at once instead of waiting on them, and temporary
// files that a killed write left behind go at the next start.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::Storage;
namespace fs = std::filesystem;

// A reader that blocks ends the test program instead of hanging the run.
class SpecialFileTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        ::alarm(20);
    }
    void TearDown() override {
        ::alarm(0);
        engine::Log::OpenFile({});
        engine::Log::SetQuiet(false);
    }
    fs::path Fifo(const char* name) {
        const fs::path path = tmp.path / name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        return path;
    }
    TempFolder tmp;
};

TEST_F(SpecialFileTest, ReadTextRefusesAnythingButARegularFileOfBoundedSize) {
    const fs::path regular = tmp.path / "regular.json";
    ASSERT_TRUE(Storage::WriteTextAtomic(regular, "0123456789"));
    struct Case {
        const char* name;
        fs::path path;
        std::size_t maxBytes;
        bool readable;
    };
    const std::vector<Case> table = {
        {"regular", regular, SIZE_MAX, true},
        {"regular at the limit", regular, 10, true},
        {"regular past the limit", regular, 9, false},
        {"fifo", Fifo("Save.json"), SIZE_MAX, false},
        {"character device", "/dev/zero", SIZE_MAX, false},
        {"folder", tmp.path, SIZE_MAX, false},
        {"missing", tmp.path / "none", SIZE_MAX, false},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.name);
        std::string text = "unchanged";
        EXPECT_EQ(Storage::ReadText(row.path, text, row.maxBytes), row.readable);
        EXPECT_EQ(text, row.readable ? "0123456789" : "unchanged");
    }
}

TEST_F(SpecialFileTest, TheLogIsNeverAFifo) {
    const fs::path fifo = Fifo("log.txt");
    EXPECT_EQ(Storage::OpenRegularForAppend(fifo), -1);
    std::vector<std::string> seen;
    const int hook = engine::Log::AddHook(
        [&](std::string_view m, std::string_view, engine::LogType) { seen.emplace_back(m); });
    engine::Log::OpenFile(fifo);
    engine::Log::RemoveHook(hook);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("Cannot open the log file"), std::string::npos);

    // A regular log file is still appended to, and created when missing.
    const fs::path file = tmp.path / "real.txt";
    engine::Log::OpenFile(file);
    engine::Log::Info("one line");
    engine::Log::OpenFile({});
    std::string text;
    ASSERT_TRUE(Storage::ReadText(file, text));
    EXPECT_TRUE(text.size() > 9 && text.ends_with(" one line\n")) << text;  // after its time of day
}

TEST_F(SpecialFileTest, PreferencesAndConfigurationInAFifoCountAsAbsent) {
    Fifo("prefs.json");
    Storage::SetDataFolder(tmp.path);
    engine::Prefs::Reload();
    EXPECT_FALSE(engine::Prefs::HasKey("Save"));

    engine::Config::Clear();
    engine::Config::Load(Fifo("config.json"), tmp.path);
    EXPECT_FALSE(engine::Config::Get("site.url"));
}

TEST_F(SpecialFileTest, TemporariesOfDeadWritersAreRemovedAndLiveOnesKept) {
    // A process that has ended: its pid is free (until it is reused, which does not happen this fast).
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::string live = std::to_string(::getppid());

    const std::vector<std::string> gone = {"Save.json.tmp-" + dead + "-0", "prefs.json.tmp-" + dead + "-17",
                                           "Save.json.tmp-2147483647-3"};
    const std::vector<std::string> kept = {"Save.json",           "prefs.json.tmp-" + live + "-2",
                                           "notes.tmp-x-1",       "Save.json.tmp-12",
                                           ".tmp-" + dead + "-1", "Save.json.tmp-" + dead + "-1-2"};
    for (const auto& name : gone) ASSERT_TRUE(Storage::WriteTextAtomic(tmp.path / name, "{}"));
    for (const auto& name : kept) ASSERT_TRUE(Storage::WriteTextAtomic(tmp.path / name, "{}"));

    EXPECT_EQ(Storage::RemoveStaleTemporaries(tmp.path), static_cast<int>(gone.size()));
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(tmp.path / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(tmp.path / name)) << name;
    EXPECT_EQ(Storage::RemoveStaleTemporaries(tmp.path / "missing"), 0);
}

}  // namespace
