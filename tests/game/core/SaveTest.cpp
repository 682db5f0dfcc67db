/*
 * Checks how the player's record moves between memory and its two stores, a preference string and
 * a file. Loading is tried with missing, damaged and competing copies and with values out of
 * range, and the number of repair lines in the log is checked along with the values. Writing is
 * tested directly, through the events that trigger it, and at quit, where the file's presence or
 * absence tells whether a write took place. Tests share the static record Save::save, so they
 * blank it before a load that has to prove where its values came from.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "engine/platform/SystemInfo.h"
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

// Coin counts used as marks: after a load the coins tell which store the record came from, and 0
// means that neither copy was used.
constexpr int kFromPref = 1;
constexpr int kFromFile = 2;
constexpr int kFresh = 0;

// An empty optional means that the store holds no copy at all, which is a different case from a
// copy that can't be read.
struct StoreCase {
    const char* name;
    std::optional<std::string> pref;
    std::optional<std::string> file;
    int expectedCoint;
    bool errorLoadFile;
};

// The distance total decides, and the file wins only when it is strictly ahead: 501 against 500
// takes the file, 500 against 500 the preference. A copy that can't be read drops out of the
// comparison, so a readable file with a distance of 0 still beats a broken preference. A broken
// file is logged even when the preference saves the day.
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
        // Both stores are emptied before each row; the reload makes the preferences forget the
        // string that the previous row set.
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
    // Two members are wrong here, a short list and a text in place of a list, yet the log must get
    // a single line and the good coins must survive.
    engine::Prefs::SetString("Save", R"({"coint": 40, "buyMap": [true], "takeDailyReward": "x"})");
    Save::Load();
    EXPECT_EQ(Save::save.coint, 40);
    EXPECT_TRUE(Save::save.buyMap[0]);
    long repairLines = 0;
    for (const std::string& line : logLines) repairLines += line.find("repaired") != std::string::npos;
    EXPECT_EQ(repairLines, 1);
}

// One stored copy holding just these members (the rest stay fresh), loaded as a launch would.
void LoadWith(const std::string& members) {
    engine::Prefs::SetString("Save", "{" + members + "}");
    // Blanked first, so a value left from the previous case can't pass for one that was loaded.
    Save::save = Save_json{};
    Save::Load();
}

// Counts lines, not repairs: a load puts all the repairs of one record on one line, so the tests
// expect 1 however many fields were mended.
long RepairLines(const std::vector<std::string>& lines) {
    long n = 0;
    for (const std::string& line : lines) n += line.find("repaired") != std::string::npos;
    return n;
}

TEST_F(SaveTest, SettingsOutOfRangeTakeTheirFirstLaunchValueAndTotalsStopAtZero) {
    // The fallbacks for language and graphics depend on the device, so both are pinned to make the
    // expected numbers hold on any machine.
    engine::SystemInfo::OverrideLanguage("Russian");
    engine::SystemInfo::OverrideMemoryMb(2500);
    struct Case {
        const char* members;
        int Save_json::*field;
        int expected;
    };
    const std::vector<Case> table = {
        {R"("language": 7)", &Save_json::language, 0},  // from the device: Russian
        {R"("language": -1)", &Save_json::language, 0},
        {R"("controlCar": 99)", &Save_json::controlCar, 3},  // touch buttons
        {R"("camera": -2)", &Save_json::camera, 1},          // near third person
        {R"("graphics": 99)", &Save_json::graphics, 1},      // from the device's 2500 MB
        {R"("choseMap": 4)", &Save_json::choseMap, 0},
        {R"("coint": -1000)", &Save_json::coint, 0},
        {R"("totalDisnace": -2147483522)", &Save_json::totalDisnace, 0},
        {R"("choseCar": 999, "cars": [{"id": 4}, {"id": 2}])", &Save_json::choseCar, 4},
        {R"("choseCar": 999)", &Save_json::choseCar, 0},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.members);
        logLines.clear();
        LoadWith(row.members);
        EXPECT_EQ(Save::save.*row.field, row.expected);
        EXPECT_EQ(RepairLines(logLines), 1);
    }

    // Values inside their ranges are kept as they are, without a word.
    logLines.clear();
    // Several values sit right on the edge of their range, such as -80 and 0 for the volumes, 0
    // and 100 for stats, 4 for an upgrade level. The car has all its fields because a missing one
    // would count as a repair.
    LoadWith(
        R"("language": 1, "controlCar": 0, "camera": 2, "graphics": 0, "choseMap": 3, "coint": 0,)"
        R"("sound": -80, "music": 0, "choseCar": 2, "cars": [{"id": 2, "price": 9, "priceColor": 9, "priceUpgrade": 9, )"
        R"("stats": [0, 100, 5, 5, 5], "addUpgrade": [0, 4, 0, 0, 0], "metallic": 0, "colorH": 1}])");
    EXPECT_EQ(Save::save.language, 1);
    EXPECT_EQ(Save::save.controlCar, 0);
    EXPECT_EQ(Save::save.camera, 2);
    EXPECT_EQ(Save::save.graphics, 0);
    EXPECT_EQ(Save::save.choseMap, 3);
    EXPECT_EQ(Save::save.sound, -80.0f);
    EXPECT_EQ(Save::save.choseCar, 2);
    EXPECT_EQ(RepairLines(logLines), 0);
}

TEST_F(SaveTest, VolumesAndLongTextsAreBroughtIntoRange) {
    // Both numbers fit in a float, so they are held at the ends of the range from -80 to 0 instead
    // of being refused. The music value shows the difference: a refused number would leave the
    // fresh 0.
    LoadWith(R"("sound": 1e30, "music": -1e30)");
    EXPECT_EQ(Save::save.sound, 0.0f);
    EXPECT_EQ(Save::save.music, -80.0f);

    // A date text of megabytes counts as unreadable: the timer is due now, and writes stay small.
    LoadWith("\"dateTimeReward\": \"" + std::string(4 << 20, '7') + "\"");
    EXPECT_EQ(Save::save.dateTimeReward, "");
    Save::Write();
    EXPECT_LT(std::filesystem::file_size(Save::FilePath()), 8192u);
}

TEST_F(SaveTest, CarStatsThatAreMissingHugeOrNegativeComeFromTheCatalogue) {
    LoadShippedCatalogue();
    const CarInfo& info = GlobalCarHandler::carList[1];
    struct Case {
        const char* stats;
        const char* upgrades;
        std::array<float, 5> expected;
    };
    // The stats a car should have after its upgrades: the catalogue's base plus 4 for each level.
    // Levels 1, 2, 0, 0, 4 add 4, 8, 0, 0 and 16.
    const auto base = [&](std::array<int, 5> levels) {
        std::array<float, 5> s{};
        for (size_t i = 0; i < 5; ++i) s[i] = info.stats[i] + 4.0f * static_cast<float>(levels[i]);
        return s;
    };
    // Each stat is judged alone. In the third row 50 stays while -1, 101 and 1e39 are replaced,
    // although 101 is just one too many. In the last row the level 9 is held at 4 before it is
    // used, so the unreadable second stat becomes the base plus 16, and the level -3 is held at 0,
    // so the third is the bare base.
    const std::vector<Case> table = {
        {"[]", "[0, 0, 0, 0, 0]", base({0, 0, 0, 0, 0})},
        {"[3e38, 3e38, 3e38, 3e38, 3e38]", "[1, 2, 0, 0, 4]", base({1, 2, 0, 0, 4})},
        {"[-3e38, 50, -1, 101, 1e39]",
         "[0, 0, 0, 0, 0]",
         {info.stats[0], 50.0f, info.stats[2], info.stats[3], info.stats[4]}},
        {"[40, \"fast\", null, 10, 10]",
         "[0, 9, -3, 0, 0]",
         {40.0f, info.stats[1] + 16.0f, info.stats[2], 10, 10}},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.stats);
        logLines.clear();
        LoadWith(std::string(R"("choseCar": 1, "cars": [{"id": 1, "stats": )") + row.stats +
                 R"(, "addUpgrade": )" + row.upgrades + R"(, "colorH": 7, "metallic": -1}])");
        ASSERT_EQ(Save::save.cars.size(), 1u);
        const Car& car = Save::save.cars[0];
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(std::isfinite(car.stats[i]));
            EXPECT_FLOAT_EQ(car.stats[i], row.expected[i]) << "stat " << i;
            EXPECT_GE(car.addUpgrade[i], 0);
            EXPECT_LE(car.addUpgrade[i], 4);
        }
        // Paint is treated differently from stats: 7 and -1 are moved to the nearer end of 0 to 1,
        // not replaced from the catalogue.
        EXPECT_EQ(car.colorH, 1.0f);
        EXPECT_EQ(car.metallic, 0.0f);
        EXPECT_EQ(RepairLines(logLines), 1);
    }

    // A car the catalogue does not have keeps what it can, held inside 0..100.
    LoadWith(R"("choseCar": 77, "cars": [{"id": 77, "stats": [3e38, -5, 30]}])");
    // The list has three entries, so the last two stats are filled with zeros.
    EXPECT_EQ(Save::save.cars[0].stats, (std::array<float, 5>{100.0f, 0.0f, 30.0f, 0.0f, 0.0f}));
}

TEST_F(SaveTest, PricesBelowZeroComeFromTheCatalogue) {
    LoadShippedCatalogue();
    const CarInfo& info = GlobalCarHandler::carList[1];
    logLines.clear();
    // Car 1 is in the catalogue and car 77 is not, so the same kind of fault has two outcomes: a
    // negative price takes the catalogue's value or falls to 0.
    LoadWith(R"("choseCar": 1, "cars": [{"id": 1, "price": -5, "priceColor": -900, "priceUpgrade": 250},)"
             R"( {"id": 77, "price": 10, "priceColor": 20, "priceUpgrade": -2147483648}])");
    ASSERT_EQ(Save::save.cars.size(), 2u);
    EXPECT_EQ(Save::save.cars[0].price, info.price);
    EXPECT_EQ(Save::save.cars[0].priceColor, info.priceColor);
    EXPECT_EQ(Save::save.cars[0].priceUpgrade, 250);  // a stored price the player has kept stays
    EXPECT_EQ(Save::save.cars[1].price, 10);
    EXPECT_EQ(Save::save.cars[1].priceUpgrade, 0);  // no catalogue entry to take it from
    EXPECT_EQ(RepairLines(logLines), 1);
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
    // Drops what the preferences hold in memory, so the comparison sees what really reached the
    // disk.
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("Save"), expected);
    EXPECT_EQ(Save::FilePath(), engine::Storage::PersistentDataPath() + "/Save.json");

    Save::save = Save_json{};
    Save::Load();
    EXPECT_EQ(SaveText::Write(Save::save), expected);
    // An empty log shows that a record written by the game needs no repair when it comes back.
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

// Raises a slot of any signature with value-initialised arguments, such as 0 for an int, so that
// one macro can fire the whole list of events.
template <class... A>
void RaiseWithDefaults(EventSlot<A...>& slot) {
    slot.Raise(A{}...);
}

// Expands the event list itself, so an event added to the list is counted without a change here.
// The variadic part of the macro takes whatever the list gives besides the name.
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

    // Removes the file, raises one event and looks whether the file is back. The parameter is
    // generic because each expansion of the macro passes a lambda of its own type.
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
    // Stored as a preference alone, so there is no file yet and one that appears can only come
    // from a write at quit.
    engine::Prefs::SetString("Save", Copy(7, 70));
    auto& save = engine::GameObject::Create("persistent").AddComponent<Save>();
    save.Init();
    save.OnApplicationQuit();
    EXPECT_FALSE(engine::Storage::Exists(Save::FilePath())) << "nothing changed since the load";

    Save::save.speedMpH = true;
    Save::save.music = -30.0f;
    Save::save.graphics = 2;
    save.OnApplicationQuit();
    // Memory is blanked and the preferences are read again, so the values checked below must come
    // from the stores.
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

    // Quitting before the record was loaded (a signal during start-up) writes nothing over the stores.
    const std::string stored = engine::Prefs::GetString("Save");
    // This component has had no Init call. The blank record in memory differs from the stored one,
    // and writing it here would wipe the player's progress.
    auto& early = engine::GameObject::Create("early").AddComponent<Save>();
    Save::save = Save_json{};
    early.OnApplicationQuit();
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("Save"), stored);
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
