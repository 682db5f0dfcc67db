/*
 * Checks that files are replaced whole or not at all, and that reading and the data folder behave
 * at their edges. Each test works in its own temporary folder and counts the entries there after a
 * write, since a leftover temporary file would show as an extra one. Failures are provoked with
 * folders in the way and with a file size limit.
 */
#include "engine/platform/Storage.h"

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::Storage;
namespace fs = std::filesystem;

// Counts direct children only, a subfolder as one entry.
std::size_t EntriesIn(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
    return n;
}

TEST(Storage, WriteThenReadReplacesWholeFile) {
    TempFolder tmp;
    const fs::path file = tmp.path / "Save.json";
    // The long text goes first, so that a write in place without cutting the file would leave a
    // tail of x behind the short one.
    ASSERT_TRUE(Storage::WriteTextAtomic(file, std::string(5000, 'x')));
    ASSERT_TRUE(Storage::WriteTextAtomic(file, "short\n"));
    std::string text;
    ASSERT_TRUE(Storage::ReadText(file, text));
    EXPECT_EQ(text, "short\n");
    EXPECT_TRUE(Storage::Exists(file));
    EXPECT_EQ(EntriesIn(tmp.path), 1u);  // no temporary file left behind

    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after the first letter.
    std::string binary("a\0b\n", 4);
    ASSERT_TRUE(Storage::WriteTextAtomic(file, binary));
    ASSERT_TRUE(Storage::ReadText(file, text));
    EXPECT_EQ(text, binary);
}

TEST(Storage, FailedWriteLeavesOldFileAndNoTemporary) {
    TempFolder tmp;
    const fs::path file = tmp.path / "Save.json";
    ASSERT_TRUE(Storage::WriteTextAtomic(file, "old"));

    // A target that is a folder cannot be replaced; root passes permission checks, so use that instead of
    // chmod.
    const fs::path blocked = tmp.path / "blocked";
    fs::create_directory(blocked);
    EXPECT_FALSE(Storage::WriteTextAtomic(blocked, "new"));
    EXPECT_TRUE(fs::is_directory(blocked));

    // A folder path under a regular file cannot hold a temporary file.
    EXPECT_FALSE(Storage::WriteTextAtomic(file / "inner.json", "new"));
    EXPECT_FALSE(Storage::WriteTextAtomic(tmp.path / "missing" / "x.json", "new"));

    std::string text;
    ASSERT_TRUE(Storage::ReadText(file, text));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(EntriesIn(tmp.path), 2u);  // Save.json and blocked/, nothing else
    EXPECT_EQ(EntriesIn(blocked), 0u);
}

TEST(Storage, WriteCutShortKeepsOldFile) {
    TempFolder tmp;
    const fs::path file = tmp.path / "Save.json";
    ASSERT_TRUE(Storage::WriteTextAtomic(file, "old"));

    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write call return an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = Storage::WriteTextAtomic(file, std::string(4096, 'n'));
    // The limit holds for the whole process, so it is lifted before anything else, such as the
    // test report, may write to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    std::string text;
    ASSERT_TRUE(Storage::ReadText(file, text));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(EntriesIn(tmp.path), 1u);
}

TEST(Storage, ReadFailsOnMissingOrFolder) {
    TempFolder tmp;
    // A failed read must leave the caller's string alone, which the preset text shows.
    std::string text = "unchanged";
    EXPECT_FALSE(Storage::ReadText(tmp.path / "none.json", text));
    EXPECT_FALSE(Storage::ReadText(tmp.path, text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(Storage::Exists(tmp.path / "none.json"));
}

TEST(Storage, DataFolderIsCreatedAndHasNoTrailingSlash) {
    TempFolder tmp;
    const fs::path dir = tmp.path / "a" / "b";
    // Neither a nor b exists yet, so the parent has to be created as well.
    Storage::SetDataFolder(dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(Storage::DataFolder(), dir);
    EXPECT_EQ(Storage::PersistentDataPath(), dir.string());
}

}  // namespace
