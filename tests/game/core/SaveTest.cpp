#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/SaveText.h"
#include "tests/game/core/GameCoreFixture.h"

namespace game {
namespace {

using SaveTest = testing::GameCoreTest;

// A stored copy marked by its coins, so the test can tell which one was chosen.
std::string Copy(int coint, int totalDisnace) {
    Save_json s;
    s.coint = coint;
    s.totalDisnace = totalDisnace;
    return SaveText::Write(s);
}

constexpr int kFromPref = 1;
constexpr int kFromFile = 2;
constexpr int kFresh = 0;

struct StoreCase {
    const char* name;
    std::optional<std::string> pref;
    std::optional<std::string> file;
    int expectedCoint;
    bool errorLoadFile;
};

TEST_F(SaveTest, LoadChoosesTheMoreAdvancedCopy) {
    const std::vector<StoreCase> table = {
        {"neither", std::nullopt, std::nullopt, kFresh, false},
        {"only file", std::nullopt, Copy(kFromFile, 10), kFromFile, false},
        {"only pref", Copy(kFromPref, 10), std::nullopt, kFromPref, false},
        {"tie goes to pref", Copy(kFromPref, 500), Copy(kFromFile, 500), kFromPref, false},
        {"file one metre ahead", Copy(kFromPref, 500), Copy(kFromFile, 501), kFromFile, false},
        {"pref ahead", Copy(kFromPref, 502), Copy(kFromFile, 501), kFromPref, false},
        {"corrupt file, good pref", Copy(kFromPref, 5), std::string("{\"coint\": 2, \"totalDis"), kFromPref,
         true},
        {"corrupt file alone", std::nullopt, std::string("\x01garbage"), kFresh, true},
        {"file not an object", std::nullopt, std::string("[]"), kFresh, true},
        {"unreadable pref counts as absent", std::string("{{"), Copy(kFromFile, 0), kFromFile, false},
    };
    for (const StoreCase& row : table) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dataDir);
        engine::Storage::SetDataFolder(dataDir);
        engine::Prefs::Reload();
        logLines.clear();
        Save::save = Save_json{};
        if (row.pref)
            engine::Prefs::SetString("Save", *row.pref);
        if (row.file) {
            ASSERT_TRUE(engine::Storage::WriteTextAtomic(Save::FilePath(), *row.file));
        }
        engine::Prefs::Reload();  // as a new launch reads it

        Save::Load();
        EXPECT_EQ(Save::save.coint, row.expectedCoint);
        EXPECT_EQ(CountLog("Error Load File"), row.errorLoadFile ? 1 : 0);
    }
}

TEST_F(SaveTest, RepairedCopyIsUsedAndLoggedOnce) {
    engine::Prefs::SetString("Save", R"({"coint": 40, "buyMap": [true], "takeDailyReward": "x"})");
    Save::Load();
    EXPECT_EQ(Save::save.coint, 40);
    EXPECT_TRUE(Save::save.buyMap[0]);
    long repairLines = 0;
    for (const std::string& line : logLines) repairLines += line.find("repaired") != std::string::npos;
    EXPECT_EQ(repairLines, 1);
}

TEST_F(SaveTest, WriteReachesBothStoresAndReadsBack) {
    Save::save.coint = 321;
    Save::save.totalDisnace = 4000;
    Save::save.dateTimeReward = "7/4/2024 9:05:00 PM";
    Save::save.cars.push_back(Car{0, 0, 100, 300, {20, 22, 25, 30, 25}, {}, 0.2f, 0.58f});
    Save::Write();
    const std::string expected = SaveText::Write(Save::save);

    std::string fileText;
    ASSERT_TRUE(engine::Storage::ReadText(Save::FilePath(), fileText));
    EXPECT_EQ(fileText, expected);
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("Save"), expected);
    EXPECT_EQ(Save::FilePath(), engine::Storage::PersistentDataPath() + "/Save.json");

    Save::save = Save_json{};
    Save::Load();
    EXPECT_EQ(SaveText::Write(Save::save), expected);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SaveTest, UnwritableFileLogsAndStillWritesThePreference) {
    std::filesystem::create_directories(Save::FilePath());  // a folder where the file should be
    Save::save.coint = 99;
    Save::Write();
    EXPECT_EQ(CountLog("Error Save File"), 1);
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("Save"), SaveText::Write(Save::save));
    EXPECT_TRUE(std::filesystem::is_directory(Save::FilePath()));

    // And the next launch loads the preference copy (the folder is no file, so no "Error Load File" either
    // way).
    Save::save = Save_json{};
    Save::Load();
    EXPECT_EQ(Save::save.coint, 99);
}

template <class... A>
void RaiseWithDefaults(EventSlot<A...>& slot) {
    slot.Raise(A{}...);
}

size_t TotalBindings() {
    size_t total = 0;
#define RUSHLANE_COUNT(name, ...) total += GlobalEvent::name.BindingCount();
    RUSHLANE_GLOBAL_EVENTS(RUSHLANE_COUNT)
#undef RUSHLANE_COUNT
    return total;
}

TEST_F(SaveTest, ExactlyTheTwelveTriggersWrite) {
    auto& holder = engine::GameObject::Create("persistent");
    auto& save = holder.AddComponent<Save>();
    EXPECT_EQ(TotalBindings(), 12u);

    auto writtenBy = [&](auto raise) {
        std::filesystem::remove(Save::FilePath());
        raise();
        return engine::Storage::Exists(Save::FilePath());
    };
    std::set<std::string> writers;
#define RUSHLANE_CHECK(name, ...)                                \
    if (writtenBy([] { RaiseWithDefaults(GlobalEvent::name); })) \
        writers.insert(#name);
    RUSHLANE_GLOBAL_EVENTS(RUSHLANE_CHECK)

    EXPECT_EQ(writers, (std::set<std::string>{"newCoint", "buyCar", "buyColor", "buyUpgrade", "buyMap",
                                              "addDailyReward", "addPassReward", "addTaskReward",
                                              "choseControl", "choseCamera", "newLanguage", "acceptRules"}));

    // Disabled, it is bound to nothing and nothing writes.
    save.SetEnabled(false);
    EXPECT_EQ(TotalBindings(), 0u);
    writers.clear();
    RUSHLANE_GLOBAL_EVENTS(RUSHLANE_CHECK)
#undef RUSHLANE_CHECK
    EXPECT_TRUE(writers.empty());

    // Enabled again, it is bound once per trigger, not twice.
    save.SetEnabled(true);
    EXPECT_EQ(TotalBindings(), 12u);
    EXPECT_EQ(GlobalEvent::newCoint.BindingCount(), 1u);
}

// Changes that no trigger writes (the speed unit, the volumes, the graphics level) reach both stores when the
// application quits; an unchanged record is not written again.
TEST_F(SaveTest, QuittingWritesTheRecordOnlyWhenItChanged) {
    engine::Prefs::SetString("Save", Copy(7, 70));
    auto& save = engine::GameObject::Create("persistent").AddComponent<Save>();
    save.Init();
    save.OnApplicationQuit();
    EXPECT_FALSE(engine::Storage::Exists(Save::FilePath())) << "nothing changed since the load";

    Save::save.speedMpH = true;
    Save::save.music = -30.0f;
    Save::save.graphics = 2;
    save.OnApplicationQuit();
    Save::save = Save_json{};
    engine::Prefs::Reload();
    save.Init();
    EXPECT_TRUE(Save::save.speedMpH);
    EXPECT_EQ(Save::save.music, -30.0f);
    EXPECT_EQ(Save::save.graphics, 2);
    std::string fileText;
    ASSERT_TRUE(engine::Storage::ReadText(Save::FilePath(), fileText));
    EXPECT_EQ(fileText, SaveText::Write(Save::save));

    // Written by a trigger and unchanged since: quitting leaves the stores alone.
    Save::save.coint = 9;
    GlobalEvent::newCoint.Raise();
    std::filesystem::remove(Save::FilePath());
    save.OnApplicationQuit();
    EXPECT_FALSE(engine::Storage::Exists(Save::FilePath()));
}

TEST_F(SaveTest, InitLoadsTheRecord) {
    engine::Prefs::SetString("Save", Copy(7, 70));
    auto& holder = engine::GameObject::Create("persistent");
    holder.AddComponent<Save>().Init();
    EXPECT_EQ(Save::save.coint, 7);
}

}  // namespace
}  // namespace game
