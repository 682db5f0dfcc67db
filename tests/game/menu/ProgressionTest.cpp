// Tasks, the distance pass and the reward pop-up in the real menu, with the game's own task and pass tables:
// what each row and cell shows, what collecting pays and writes, the order of the rows, the badges, and what
// the pop-up shows for each kind of reward.

#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Sprite.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/PassRewardList_Excel.h"
#include "game/core/SliderImage.h"
#include "game/core/TaskList_Excel.h"
#include "game/menu/ChoseMap.h"
#include "game/menu/Pass.h"
#include "game/menu/PassReward.h"
#include "game/race/TaskCollector.h"
#include "game/scenes/menu/CarSilhouette.h"

namespace game::testing {
namespace {

// Drives tasks, pass and reward pop-up by preparing Save::save, opening the menu, clicking through
// it, and comparing screen, record and raised events with values read from the tables. The
// recorder here is bound by the fixture before a test opens the menu, so it also catches what
// opening raises. Its counts start at -1, which tells "never raised" from a raised 0, and each
// pass reward becomes a line such as "free 7 coint 700". The save has to be filled before
// OpenMenu, because the first badges and rows are built from it.
struct Counts {
    int task = -1, pass = -1, taskRaised = 0;
    std::vector<std::string> passRewards;
    void Task(int n) {
        task = n;
        ++taskRaised;
    }
    void Pass(int n) { pass = n; }
    void PassReward(bool isPass, int id, TypeReward type, int amount) {
        passRewards.push_back(std::string(isPass ? "pass " : "free ") + std::to_string(id) + " " +
                              std::string(TypeRewardName(type)) + " " + std::to_string(amount));
    }
};

// Binds the recorder around each test and offers path and table helpers. It leaves OpenMenu to the
// test, so every test can set its own progress and distance first.
class ProgressionTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        Save::save.rules = true;
        // Tests write to entries such as task[6] before the menu exists, so the eight records must
        // already be there.
        Save::save.task.resize(8);
        GlobalEvent::countRawardTask.Bind<&Counts::Task>(&counts);
        GlobalEvent::countRawardPass.Bind<&Counts::Pass>(&counts);
        GlobalEvent::addPassReward.Bind<&Counts::PassReward>(&counts);
    }
    void TearDown() override {
        // The events outlive the fixture while counts is a member of it, so each binding made in
        // SetUp has to be undone here with the same method and object. A binding left behind would
        // call into a destroyed recorder in the next test.
        GlobalEvent::countRawardTask.Unbind<&Counts::Task>(&counts);
        GlobalEvent::countRawardPass.Unbind<&Counts::Pass>(&counts);
        GlobalEvent::addPassReward.Unbind<&Counts::PassReward>(&counts);
        MenuSceneTest::TearDown();
    }
    // The rows' ids in their order on screen.
    std::vector<int> RowOrder() {
        std::vector<int> ids;
        // The id is what follows the prefix, so "task_row_5" gives 5. Every child of the list must
        // carry such a name, since std::stoi throws on a suffix that is no number.
        for (engine::Transform* row : Object("task_list").transform().children())
            ids.push_back(std::stoi(row->gameObject().name().substr(std::string("task_row_").size())));
        return ids;
    }
    // Builds the full path because parts such as status_img repeat in every row. An empty part
    // leaves a path ending in a slash, which stands for the row itself.
    std::string Row(int id, const char* part) {
        return "Canvas/task_panel/task_list/task_row_" + std::to_string(id) + "/" + part;
    }
    std::string Cell(int level, bool isPass) {
        return std::string(isPass ? "pass_pass_" : "pass_free_") + std::to_string(level);
    }
    // Levels count from zero here, so Distance(0) is what the first level asks for.
    static int Distance(int level) {
        return PassRewardList_Excel::Table().passReward_list[static_cast<size_t>(level)].distance;
    }
    static const TaskRow_Excel& TaskRow(int id) {
        return TaskList_Excel::Table().task[static_cast<size_t>(id)];
    }

    Counts counts;
};

TEST_F(ProgressionTest, TheGameTablesAreWholeAndRiseTowardsALongTermGoal) {
    const auto& rows = PassRewardList_Excel::Table().passReward_list;
    // Stops the test on a wrong size, because the checks below read rows[0] and rows[49] directly.
    ASSERT_EQ(rows.size(), 50u);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i].distance, rows[i - 1].distance) << i;
    EXPECT_LE(rows[0].distance, 2000);     // within a first short run or two
    EXPECT_GE(rows[49].distance, 300000);  // weeks of play
    for (int id = 0; id < 8; ++id)
        for (int lv = 1; lv < 4; ++lv)
            EXPECT_GT(TaskRow(id).targetCount[lv], TaskRow(id).targetCount[lv - 1]);
}

TEST_F(ProgressionTest, ARowFarAheadPaysOneLevelPerCollectionAndTheRecordHoldsEach) {
    Save::save.task[0].progress = 50000;  // past the first three targets
    OpenMenu();
    // Three targets are already passed, yet the row counts once: the number is of rows with
    // something to collect, not of levels waiting.
    EXPECT_EQ(counts.task, 1);
    EXPECT_TRUE(Object("addReward_badge").activeSelf());
    EXPECT_EQ(TextOf("addReward_badge"), "1");
    Click("open_task");
    EXPECT_EQ(TextOf(Row(0, "status_img")), "Collect");
    EXPECT_EQ(TextOf(Row(0, "reward_t")), std::to_string(TaskRow(0).reward[0]));
    // Running sum of the rewards. The balance must equal it after each step, which shows that one
    // click pays one level and not all three at once.
    int paid = 0;
    for (int lv = 0; lv < 3; ++lv) {
        Click(Row(0, "status_img"));
        paid += TaskRow(0).reward[static_cast<size_t>(lv)];
        EXPECT_EQ(Save::save.coint, paid);
        EXPECT_EQ(Save::save.task[0].lv, lv + 1);
        EXPECT_EQ(Stored().task[0].lv, lv + 1);  // the collection is a save trigger
        EXPECT_TRUE(Visible("addReward_panel"));
        EXPECT_EQ(TextOf("cointCount_t"), std::to_string(TaskRow(0).reward[static_cast<size_t>(lv)]));
        // The pop-up is closed before the next round, so the visibility check there proves that
        // the next collection opened it anew.
        Click("reward_ok");
    }
    // The fourth target is still ahead: in progress, with its count.
    EXPECT_EQ(TextOf(Row(0, "status_img")), "50000/" + std::to_string(TaskRow(0).targetCount[3]));
    // With touches off, the row can't be collected while its target is still ahead.
    EXPECT_FALSE(Object(Row(0, "status_img")).GetComponent<engine::Image>()->raycastTarget);
    EXPECT_EQ(counts.task, 0);
    EXPECT_FALSE(Object("task_badge").activeSelf());
    EXPECT_EQ(TextOf(Row(0, "info_t")), "Drive the distance on the first map");
}

TEST_F(ProgressionTest, RowsOrderCollectableFirstThenInProgressThenFinished) {
    Save::save.task[2].progress = 1000000;
    Save::save.task[5].progress = 1000000;
    // Levels 0 to 3 index the four targets, so level 4 means that all of them have been collected.
    Save::save.task[3] = {4, 1000000};  // finished
    Save::save.task[6] = {4, 13};
    OpenMenu();
    Click("open_task");
    // Collectable rows 5 and 2 come first, the higher id leading; then 0, 1, 4 and 7 in progress,
    // then 3 and 6 finished, both of these groups in rising id order.
    EXPECT_EQ(RowOrder(), (std::vector<int>{5, 2, 0, 1, 4, 7, 3, 6}));
    // Only rows 5 and 2 count. Row 3 has the same progress of 1000000 but no level left to
    // collect.
    EXPECT_EQ(counts.task, 2);
    EXPECT_EQ(TextOf("task_badge"), "2");
    // A finished row: "Done" in white on the dark look, no reward, no touches.
    EXPECT_EQ(TextOf(Row(3, "status_img")), "Done");
    EXPECT_EQ(Object(Row(3, "status_img/status_t")).GetComponent<engine::Text>()->color(), glm::vec4(1.0f));
    EXPECT_EQ(Object(Row(3, "")).GetComponent<engine::Image>()->sprite()->name, "task_noActive");
    EXPECT_FALSE(Visible(Row(3, "reward_t")));
    EXPECT_FALSE(Visible(Row(3, "progress")));
    EXPECT_FALSE(Object(Row(3, "status_img")).GetComponent<engine::Image>()->raycastTarget);
}

TEST_F(ProgressionTest, WithNoCollectableTaskTheBadgeHidesAndTheCountIsStillRaised) {
    OpenMenu();
    EXPECT_EQ(counts.task, 0);
    // At least one raise is required, not an exact number, so the menu may recount more than once
    // while opening.
    EXPECT_GE(counts.taskRaised, 1);
    EXPECT_FALSE(Object("task_badge").activeSelf());
    EXPECT_FALSE(Object("addReward_badge").activeSelf());

    // Progress made while the task panel is closed (a car bought in the garage) reaches the badges at once.
    Save::save.task[6].progress = TaskRow(6).targetCount[0];
    // Writing to the save alone tells the menu nothing; this event makes it recount. The checks
    // follow without a frame between, so the badges must change within the call.
    GlobalEvent::newTaskProgress.Raise();
    EXPECT_EQ(counts.task, 1);
    EXPECT_TRUE(Object("addReward_badge").activeSelf());
    EXPECT_EQ(TextOf("task_badge"), "1");
}

TEST_F(ProgressionTest, AtDistanceZeroEveryCellIsLockedAndNothingCounts) {
    OpenMenu();
    Click("open_pass");
    EXPECT_EQ(counts.pass, 0);
    EXPECT_FALSE(Object("pass_badge").activeSelf());
    EXPECT_FLOAT_EQ(Object("Canvas/pass_panel/scrollbar").GetComponent<engine::Scrollbar>()->value(), 0.0f);
    const Pass& pass = *Object("Canvas/pass_panel/Pass").GetComponent<Pass>();
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(pass.freeReward[static_cast<size_t>(i)]->isBlock) << i;
        EXPECT_TRUE(pass.passReward[static_cast<size_t>(i)]->block->activeSelf()) << i;
        EXPECT_EQ(pass.lv_t[static_cast<size_t>(i)]->color(), Pass::kLockedColour) << i;
        EXPECT_EQ(pass.lv_img[static_cast<size_t>(i)]->sprite()->name, "pass_lv_noActive") << i;
    }
    // Only the levels near the start are active.
    EXPECT_TRUE(Visible("pass_free_5"));
    // With the bar at 0, levels 0 to 5 are active. The window reaches five levels past the bar's
    // position and is cut off at the start of the track.
    EXPECT_FALSE(Visible("pass_free_6"));
}

TEST_F(ProgressionTest, AnExactDistanceReachesItsLevelAndTheBadgeCountsBothTracks) {
    // Exactly the distance of level 1, not one unit more, so this pins the comparison as
    // inclusive.
    Save::save.totalDisnace = Distance(1);
    Save::save.passRewardFree[0] = true;
    OpenMenu();
    EXPECT_EQ(counts.pass, 3);  // level 0's pass track, level 1's two
    EXPECT_EQ(TextOf("addReward_badge"), "3");
    Click("open_pass");
    EXPECT_EQ(TextOf("pass_badge"), "3");
    // The bar opens at the reached level divided by the 50 levels: level 1 gives 0.02.
    EXPECT_FLOAT_EQ(Object("Canvas/pass_panel/scrollbar").GetComponent<engine::Scrollbar>()->value(),
                    1.0f / 50.0f);
    const Pass& pass = *Object("Canvas/pass_panel/Pass").GetComponent<Pass>();
    EXPECT_FALSE(pass.freeReward[1]->isBlock);
    EXPECT_TRUE(pass.freeReward[2]->isBlock);
    EXPECT_EQ(pass.lv_t[1]->color(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(pass.lv_t[2]->color(), Pass::kLockedColour);
    // The collected cell is covered, marked and smaller.
    EXPECT_TRUE(Visible("Canvas/pass_panel/pass_view/content/freeReward_mass/pass_free_0/block/addReward"));
    EXPECT_FLOAT_EQ(Object("pass_free_0").transform().localScale().x, 0.8f);
}

TEST_F(ProgressionTest, TheLinesShowTheWayFromThePreviousLevelAndScrollingKeepsTenLevelsActive) {
    Save::save.totalDisnace = (Distance(1) + Distance(2)) / 2;
    OpenMenu();
    Click("open_pass");
    const Pass& pass = *Object("Canvas/pass_panel/Pass").GetComponent<Pass>();
    EXPECT_FLOAT_EQ(pass.sliderImages[0]->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(pass.sliderImages[1]->fillAmount(), 1.0f);
    EXPECT_NEAR(pass.sliderImages[2]->fillAmount(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(pass.sliderImages[3]->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(pass.sliderImages[40]->fillAmount(), 0.0f);

    Script("slide Canvas/pass_panel/scrollbar 0.5\n");
    int active = 0;
    for (int i = 0; i < 50; ++i) {
        const bool on = Object(Cell(i, false)).activeSelf();
        EXPECT_EQ(Object(Cell(i, true)).activeSelf(), on);
        EXPECT_EQ(Object("lv_" + std::to_string(i)).activeSelf(), on);
        // A bar at 0.5 stands at level 25 of 50, and the window takes the levels above 20 up to
        // 30, ten in all. Both tracks and the level marker must switch together.
        EXPECT_EQ(on, i > 20 && i <= 30) << i;
        active += on;
    }
    EXPECT_EQ(active, 10);

    // A drag across the track, from a cell or from the gap between the rows, moves the bar and the levels.
    for (const char* from : {"pass_free_25", "Canvas/pass_panel/pass_view"}) {
        SCOPED_TRACE(from);
        const float before = Object("Canvas/pass_panel/scrollbar").GetComponent<engine::Scrollbar>()->value();
        Script(std::string("drag ") + from + " 1600 0\n");  // towards the start
        EXPECT_LT(Object("Canvas/pass_panel/scrollbar").GetComponent<engine::Scrollbar>()->value(),
                  before - 0.1f);
    }
    // Level 12 lies outside the window of 21 to 30 seen before the drags, so the cells must have
    // followed the bar.
    EXPECT_TRUE(Visible("pass_free_12"));
}

TEST_F(ProgressionTest, ASecondOpeningKeepsThePanelAsFilledAndCollectedCellsKeepTheirLook) {
    Save::save.totalDisnace = Distance(0);
    OpenMenu();
    Click("open_pass");
    Click(Cell(0, false));
    EXPECT_EQ(Save::save.coint, PassRewardList_Excel::Table().passReward_list[0].free);
    EXPECT_TRUE(Stored().passRewardFree[0]);
    // Level 0 offers one reward on each track; with the free one collected, the pass one remains.
    EXPECT_EQ(counts.pass, 1);
    Click("reward_ok");  // back on the pass
    EXPECT_TRUE(Visible("pass_panel"));
    Click("Canvas/pass_panel/back_button");
    Save::save.totalDisnace = Distance(5);  // would unlock more if the panel were filled again
    Click("open_pass");
    const Pass& pass = *Object("Canvas/pass_panel/Pass").GetComponent<Pass>();
    EXPECT_TRUE(pass.freeReward[0]->isAddReward);
    EXPECT_FLOAT_EQ(Object(Cell(0, false)).transform().localScale().x, 0.8f);
    // Level 3 lies within the new distance but stays locked, which shows that reopening reuses the
    // cells from the first filling.
    EXPECT_TRUE(pass.freeReward[3]->isBlock);
}

TEST_F(ProgressionTest, AMapCellIsNamedInTheLanguageChosenSinceTheFilling) {
    // Finds the first level with a map on the free track, so the test follows changes to the
    // table. It relies on the table holding such a level.
    int level = 0;
    while (PassRewardList_Excel::Table().passReward_list[static_cast<size_t>(level)].typeFree != "map")
        ++level;
    Save::save.totalDisnace = Distance(level);
    OpenMenu();
    Click("open_pass");
    // The full path is needed because task rows have a part called reward_t too.
    const std::string name =
        "Canvas/pass_panel/pass_view/content/freeReward_mass/" + Cell(level, false) + "/reward_t";
    const int map = PassRewardList_Excel::Table().passReward_list[static_cast<size_t>(level)].free;
    EXPECT_EQ(TextOf(name), engine::LocalizationTable::Get("Map_" + std::to_string(map)));
    Click("Canvas/pass_panel/back_button");
    Click("setting_button");
    Click("language_button");
    Click("ru_button");
    Click("Canvas/language_panel/closelanguage_button");
    Click("Canvas/setting_panel/back_button");
    Click("open_pass");
    // Confirms that the switch took place; without it, the next check would also pass with the
    // text still in English.
    EXPECT_EQ(engine::LocalizationTable::language(), "Russian");
    EXPECT_EQ(TextOf(name), engine::LocalizationTable::Get("Map_" + std::to_string(map)));
}

// Each kind of pass reward: what it grants, what it claims and what it announces.
TEST_F(ProgressionTest, PassRewardsGrantByKindAndPayTheirPriceForWhatIsOwned) {
    OpenMenu();
    engine::GameObject& host = engine::GameObject::Create("cell_host");
    engine::GameObject& coverObject = engine::GameObject::Create("cover", &host.transform());
    struct Case {
        TypeReward type;
        int amount;
        bool isPass;
        int coinsAfter;
        const char* announced;
    };
    const int price3 = ChoseMap::priceMap[3];
    const int car2 = GlobalCarHandler::ShowCarInfo(2).price;
    // The order matters, as each case builds on the save left by the one before. Map 3 is granted
    // first and adds no coins; the second time it is owned, so the balance goes from 700 to 700 +
    // price3. Car 2 repeats the pattern.
    const Case cases[] = {
        {TypeReward::coint, 700, false, 700, "free 7 coint 700"},
        {TypeReward::map, 3, true, 700, "pass 7 map 3"},
        {TypeReward::map, 3, false, 700 + price3, ""},  // owned now: its price instead
        {TypeReward::car, 2, true, 700 + price3, "pass 7 car 2"},
        {TypeReward::car, 2, false, 700 + price3 + car2, ""},
        {TypeReward::skin, 0, true, 700 + price3 + car2, "pass 7 skin 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TypeRewardName(c.type)));
        // Frees level 7 on both tracks so that the next case can collect. The owned maps and cars
        // are kept on purpose, since the repeated cases depend on them.
        Save::save.passRewardFree[7] = Save::save.passRewardPass[7] = false;
        counts.passRewards.clear();
        PassReward& cell = host.AddComponent<PassReward>();
        cell.block = &coverObject;
        cell.Init(7, c.type, c.amount, false, c.isPass, false);
        cell.AddReward();
        cell.AddReward();  // collected: nothing more
        EXPECT_EQ(Save::save.coint, c.coinsAfter);
        EXPECT_TRUE((c.isPass ? Save::save.passRewardPass : Save::save.passRewardFree)[7]);
        EXPECT_TRUE(cell.isAddReward);
        // Two calls to AddReward, one announcement: the second call must neither pay nor raise the
        // event.
        ASSERT_EQ(counts.passRewards.size(), 1u);
        if (*c.announced) {
            EXPECT_EQ(counts.passRewards[0], c.announced);
        } else {
            // An empty expectation marks a reward already owned, which has to be announced as
            // coins instead of as a map or car.
            EXPECT_NE(counts.passRewards[0].find(" coint "), std::string::npos) << counts.passRewards[0];
        }
    }
    EXPECT_TRUE(Save::save.buyMap[3]);
    ASSERT_EQ(Save::save.cars.size(), 2u);  // one record of car 2, not two
    EXPECT_EQ(Save::save.cars[1].id, 2);
}

TEST_F(ProgressionTest, APassCarCountsForTheCarsTask) {
    engine::GameObject& global = engine::GameObject::Create("Collector");
    global.AddComponent<TaskCollector>();
    // The collector is created before the menu and must survive the scene load in OpenMenu, or
    // nothing would count the car.
    engine::GameObject::DontDestroyOnLoad(global);
    int level = 0;
    while (PassRewardList_Excel::Table().passReward_list[static_cast<size_t>(level)].typePass != "car")
        ++level;
    Save::save.totalDisnace = Distance(level);
    OpenMenu();
    Click("open_pass");
    // Only cells near the bar are active, so the bar is moved to the level before its cell is
    // clicked; level 20, for example, would need 0.4.
    Script("slide Canvas/pass_panel/scrollbar " + std::to_string(level / 50.0f) + "\n");
    Frames(1);
    Click(Cell(level, true));
    const int car = PassRewardList_Excel::Table().passReward_list[static_cast<size_t>(level)].pass;
    EXPECT_EQ(Save::save.cars.back().id, car);
    EXPECT_EQ(Save::save.task[6].progress, 1);
    // The pop-up shows that car by name.
    EXPECT_TRUE(Visible("car5Reward"));
    EXPECT_EQ(TextOf("carName_t"), GlobalCarHandler::ShowCarInfo(car).name);
}

// The pop-up shows exactly one content, the one of the last reward.
TEST_F(ProgressionTest, ThePopUpShowsWhatWasWon) {
    OpenMenu();
    struct Case {
        const char* what;
        std::function<void()> raise;
        const char* shown;
        const char* label;
        std::string text;
    };
    // The pop-up isn't closed between cases, so each raise has to replace the content of the one
    // before. The skin case comes right after car 8 because it expects that car to stay on show.
    const std::vector<Case> cases = {
        {"daily", [] { GlobalEvent::addDailyReward.Raise(2, 25000); }, "cointReward", "cointCount_t",
         "25000"},
        {"map 2", [] { GlobalEvent::addPassReward.Raise(false, 9, TypeReward::map, 2); }, "map2Reward", "",
         ""},
        {"map 1", [] { GlobalEvent::addPassReward.Raise(false, 9, TypeReward::map, 1); }, "map3Reward",
         "Canvas/addReward_panel/card/reward_view/map3Reward/picture/name", "Desert"},
        {"task", [] { GlobalEvent::addTaskReward.Raise(3000); }, "cointReward", "cointCount_t", "3000"},
        {"car 8", [] { GlobalEvent::addPassReward.Raise(true, 30, TypeReward::car, 8); }, "car5Reward",
         "carName_t", GlobalCarHandler::ShowCarInfo(8).name},
        {"skin keeps the car", [] { GlobalEvent::addPassReward.Raise(true, 31, TypeReward::skin, 0); },
         "car5Reward", "carName_t", GlobalCarHandler::ShowCarInfo(8).name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.raise();
        Frames(1);
        EXPECT_TRUE(Visible("addReward_panel"));
        // Compares all four contents with the expected one, so a leftover from an earlier case
        // fails as surely as a missing content.
        for (const char* content : {"cointReward", "map2Reward", "map3Reward", "car5Reward"})
            EXPECT_EQ(Visible(content), std::string(content) == c.shown) << content;
        if (*c.label) {
            EXPECT_EQ(TextOf(c.label), c.text);
        }
    }
    // The car's picture is drawn as that car's body style, in its paint.
    const CarSilhouette* car = Object("car_img").GetComponent<CarSilhouette>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->model(), GlobalCarHandler::ShowCarInfo(8).model);
}

TEST_F(ProgressionTest, TheSummedBadgeAddsThePassAndTheTasks) {
    Save::save.totalDisnace = Distance(0);
    Save::save.task[4].progress = 1000000;
    OpenMenu();
    // Level 0 gives two pass rewards and task 4 adds one collectable row, 2 + 1 = 3.
    EXPECT_EQ(TextOf("addReward_badge"), "3");
    // The save still holds all three rewards, so the badge can hide only if it sums the numbers
    // carried by the two events. Both must be 0, as either alone would leave a remainder.
    GlobalEvent::countRawardTask.Raise(0);
    GlobalEvent::countRawardPass.Raise(0);
    EXPECT_FALSE(Object("addReward_badge").activeSelf());
}

}  // namespace
}  // namespace game::testing
