// The pass and task tables as read from their files: a good table as it stands, and bad or short files met
// with one line naming the file and levels that can never be reached, so the menu can always index them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/PassRewardList_Excel.h"
#include "game/core/TaskList_Excel.h"

namespace game {
namespace {

// Needs no engine: the readers take a path and fill a table. One temporary file, named after the
// process so that parallel runs do not share it, serves a whole test, and the log lines are kept
// because the wording and number of complaints are part of what is checked.
class ProgressionTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        hook = engine::Log::AddHook(
            [this](std::string_view line, std::string_view, engine::LogType) { lines.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook);
        engine::Log::SetQuiet(false);
        std::filesystem::remove(path);
    }
    std::string Write(const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is complete on disk before a reader opens the path.
        std::ofstream(path) << text;
        return path.string();
    }
    // A pass table of `n` good rows, 100 m apart, with `extra` appended inside the list.
    static std::string PassRows(int n, const std::string& extra = "") {
        // Ids start at 0 and distances at 100, so row 7 stands at 800. The extra text must bring
        // its own leading comma.
        std::string rows;
        for (int i = 0; i < n; ++i)
            rows += (i ? "," : "") + std::string("{\"id\": ") + std::to_string(i) +
                    ", \"distance\": " + std::to_string(100 * (i + 1)) +
                    ", \"typeFree\": \"coint\", \"free\": 10, \"typePass\": \"car\", \"pass\": 3}";
        return "{\"passReward_list\": [" + rows + extra + "]}";
    }

    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("rushlane_progression_table_" + std::to_string(::getpid()) + ".json");
    std::vector<std::string> lines;
    int hook = -1;
};

TEST_F(ProgressionTablesTest, AGoodPassTableIsReadAsItStands) {
    PassRewardList_Excel table;
    EXPECT_TRUE(PassRewardList_Excel::Read(Write(PassRows(52)), table));
    ASSERT_EQ(table.passReward_list.size(), 52u);  // the tasks count every row, the menu shows 50
    EXPECT_EQ(table.passReward_list[7].distance, 800);
    EXPECT_EQ(table.passReward_list[7].typePass, "car");
    EXPECT_EQ(table.passReward_list[7].pass, 3);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProgressionTablesTest, BadPassTablesEndAtTheirFirstBadRowAndNeverReachTheRest) {
    struct Case {
        const char* what;
        std::string text;
        // How many rows from the front must survive. With five good rows followed by id 9 where 5
        // is due, rows 0 to 4 stay and rows 5 to 49 become fillers.
        size_t goodRows;
    };
    const Case cases[] = {
        {"missing file", "", 0},
        {"not JSON", "{ nope", 0},
        {"short table", PassRows(10), 10},
        {"unknown kind",
         PassRows(20,
                  ",{\"id\": 20, \"distance\": 1, \"typeFree\": \"gold\", \"free\": 1, "
                  "\"typePass\": \"coint\", \"pass\": 1}"),
         20},
        {"id out of place",
         PassRows(5,
                  ",{\"id\": 9, \"distance\": 1, \"typeFree\": \"coint\", \"free\": 1, "
                  "\"typePass\": \"coint\", \"pass\": 1}"),
         5},
        {"negative amount",
         PassRows(3,
                  ",{\"id\": 3, \"distance\": 1, \"typeFree\": \"coint\", \"free\": -5, "
                  "\"typePass\": \"coint\", \"pass\": 1}"),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        // Takes away the previous case's file, so that the case with an empty text really meets a
        // missing one.
        std::filesystem::remove(path);
        if (!c.text.empty())
            Write(c.text);
        PassRewardList_Excel table;
        EXPECT_FALSE(PassRewardList_Excel::Read(path.string(), table));
        ASSERT_EQ(table.passReward_list.size(), 50u);
        for (size_t i = 0; i < 50; ++i) {
            EXPECT_EQ(table.passReward_list[i].id, static_cast<int>(i));
            // Compares two truths, so it fails both when a good row was lost and when a filler
            // could be reached. Fillers carry INT_MAX as their distance and still have their own
            // index as id.
            EXPECT_EQ(table.passReward_list[i].distance == INT_MAX, i >= c.goodRows) << i;
        }
        // One line for the whole table, even when all fifty rows had to be filled in.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
    }
}

TEST_F(ProgressionTablesTest, ABadTaskRowCanNeverBeCollectedAndTheOthersStand) {
    std::string rows;
    for (int id = 0; id < 8; ++id) {
        const char* targets = id == 3 ? "[10, 5, 20, 30]" : "[1, 2, 3, 4]";  // task 3 falls back
        rows += (id ? "," : "") + std::string("{\"id\": ") + std::to_string(id) +
                ", \"reward\": [10, 20, 30, 40], \"targetCount\": " + targets + "}";
    }
    TaskList_Excel table;
    EXPECT_FALSE(TaskList_Excel::Read(Write("{\"tasks\": [" + rows + "]}"), table));
    EXPECT_EQ(table.task[2].targetCount, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(table.task[2].reward, (std::array<int, 4>{10, 20, 30, 40}));
    // The targets 10, 5, 20, 30 fall at the second step, so the whole row is given up, not just
    // the 5. INT_MAX in all four places keeps any progress count from passing a target.
    EXPECT_EQ(table.task[3].targetCount, (std::array<int, 4>{INT_MAX, INT_MAX, INT_MAX, INT_MAX}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("task 3"), std::string::npos) << lines[0];

    lines.clear();
    // Valid JSON, but a list where an object is expected. The table still holds the good tasks
    // read above, so this also shows that a failed read overwrites them: task 0 goes from a first
    // target of 1 to INT_MAX.
    EXPECT_FALSE(TaskList_Excel::Read(Write("[]"), table));
    EXPECT_EQ(table.task[0].targetCount[0], INT_MAX);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ProgressionTablesTest, TheGamesOwnTablesAreGood) {
    PassRewardList_Excel pass;
    TaskList_Excel tasks;
    EXPECT_TRUE(PassRewardList_Excel::Read(std::string(RUSHLANE_ASSET_DIR) + "/pass.json", pass));
    EXPECT_TRUE(TaskList_Excel::Read(std::string(RUSHLANE_ASSET_DIR) + "/tasks.json", tasks));
    EXPECT_TRUE(lines.empty());
}

// The catalogue numbers its cars apart from the garage's line-up, so a pass written against line-up places
// hands out the dearest cars first. Each car the pass gives must be dearer than the one before it, and none
// is free.
TEST_F(ProgressionTablesTest, ThePassGivesCarsDearerLevelByLevel) {
    PassRewardList_Excel pass;
    ASSERT_TRUE(PassRewardList_Excel::Read(std::string(RUSHLANE_ASSET_DIR) + "/pass.json", pass));
    ASSERT_TRUE(GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json"));
    // Starting at zero makes the first car given cost more than nothing, which is how a free car
    // is caught.
    int previousPrice = 0, cars = 0;
    for (const auto& row : pass.passReward_list) {
        // The free reward is looked at before the paid one, so a level that gives a car in both
        // must have the dearer one in the pass column.
        for (const auto& [type, value] :
             {std::pair{row.typeFree, row.free}, std::pair{row.typePass, row.pass}}) {
            if (type != "car")
                continue;
            SCOPED_TRACE("pass level " + std::to_string(row.id) + ", car " + std::to_string(value));
            ASSERT_TRUE(value >= 0 && value < GlobalCarHandler::CarCount());
            const int price = GlobalCarHandler::ShowCarInfo(value).price;
            EXPECT_GT(price, previousPrice);
            previousPrice = price;
            ++cars;
        }
    }
    // A table without a single car would pass the loop above with nothing checked.
    EXPECT_GT(cars, 0);
    // The catalogue lives in statics and this fixture does not reset them in TearDown, so the test
    // clears up what it loaded.
    ResetGameStatics();
}

}  // namespace
}  // namespace game
