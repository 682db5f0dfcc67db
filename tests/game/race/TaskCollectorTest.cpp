// The task collector's run-end bookkeeping: the distance to the total and the map's task, overtakes, near
// misses, the pass levels reached, cars added, and a run counted once whatever raises `crash` again.

#include "game/core/PassRewardList_Excel.h"
#include "game/race/TaskCollector.h"

#include <limits>
#include <vector>

#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

// Plays short runs through global events and compares the saved total distance and the task
// progress with expected figures. A run starts with `openGameScene`, collects overtakes and near
// misses in the collector, and reaches the save only at `crash`, which reads the player's
// position. `openGameScene` also makes the next crash count again, so it must be raised for every
// run. Car additions and `LvPass` work outside a run. The fixture listens to `newTaskProgress` to
// count the notices.
class TaskCollectorTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        collector = &engine::GameObject::Create("TaskCollector").AddComponent<TaskCollector>();
        // Deliberately out of order: every row is looked at.
        for (int d : {5000, 100, 900, 3000, 600, 100000}) {
            PassReward_Excel row;
            row.distance = d;
            pass.passReward_list.push_back(row);
        }
        collector->passReward_list = &pass;
        GlobalEvent::newTaskProgress.Bind<&TaskCollectorTest::Progress>(this);
    }
    void TearDown() override {
        // The event is global and outlives the fixture, so the binding to `this` has to go before
        // the fixture does.
        GlobalEvent::newTaskProgress.Unbind<&TaskCollectorTest::Progress>(this);
        RaceTest::TearDown();
    }
    void Progress() { ++progressRaised; }
    static std::vector<int> Progresses() {
        std::vector<int> p;
        for (const TaskSave& t : Save::save.task) p.push_back(t.progress);
        return p;
    }

    TaskCollector* collector = nullptr;
    PassRewardList_Excel pass;
    int progressRaised = 0;
};

TEST_F(TaskCollectorTest, ARunOnTheThirdMapCreditsItsDistanceThereAndItsCountersToTheirTasks) {
    Save::save.totalDisnace = 700;
    LoadSceneHandler::loadScene = Scene::lv_2;
    engine::VehicleController& player = HeldPlayer({0.0f, 0.3275f, 20.0f});
    GlobalEvent::openGameScene.Raise();
    for (int i = 0; i < 3; ++i) GlobalEvent::overtaking.Raise();
    GlobalEvent::dangerCollision.Raise();
    // The distance is the end position with its fraction dropped, 1500.9 to 1500. The start at z
    // 20 is not subtracted and the sideways move does not matter. The total becomes 700 + 1500 =
    // 2200.
    player.transform().SetPosition({2.0f, 0.3275f, 1500.9f});
    GlobalEvent::crash.Raise();
    EXPECT_EQ(Save::save.totalDisnace, 2200);
    // Tasks 0..7; task 7 counts the rows at or below 2200 (100, 900, 600).
    EXPECT_EQ(Progresses(), (std::vector<int>{0, 0, 1500, 0, 3, 1, 0, 3}));
    // Four tasks moved (2, 4, 5 and 7) but three notices are expected, so the count is not one per
    // changed task.
    EXPECT_EQ(progressRaised, 3);

    // A second `crash` of the same run (a dead zone) adds nothing.
    GlobalEvent::crash.Raise();
    EXPECT_EQ(Save::save.totalDisnace, 2200);
    EXPECT_EQ(Progresses(), (std::vector<int>{0, 0, 1500, 0, 3, 1, 0, 3}));
}

TEST_F(TaskCollectorTest, EachRunStartsItsCountersAtZeroAndEachMapHasItsTask) {
    for (int map = 0; map < 4; ++map) {
        LoadSceneHandler::loadScene = LevelOfMap(map);
        engine::VehicleController& player = HeldPlayer({0.0f, 0.3275f, 100.0f + static_cast<float>(map)});
        GlobalEvent::openGameScene.Raise();
        GlobalEvent::overtaking.Raise();
        GlobalEvent::crash.Raise();
        EXPECT_EQ(Save::save.task[static_cast<size_t>(map)].progress, 100 + map);
        // The save is kept between the runs, so the task grows by one each time: 1, 2, 3, 4. A
        // counter that was not reset would give 1, 3, 6, 10.
        EXPECT_EQ(Save::save.task[4].progress, map + 1);
        engine::GameObject::Destroy(player.gameObject());
        Frames(1);
    }
    // 100 + 101 + 102 + 103 = 406.
    EXPECT_EQ(Save::save.totalDisnace, 406);
}

TEST_F(TaskCollectorTest, ACarAddedAnywhereIsOneStepOnTheCarsTask) {
    GlobalCarHandler::AddCar(4);
    GlobalCarHandler::AddCar(5);
    EXPECT_EQ(Save::save.task[6].progress, 2);
    EXPECT_EQ(progressRaised, 2);
}

TEST_F(TaskCollectorTest, PassLevelsAreSetNotAddedAndCountEveryRowReached) {
    // The old 40 must be overwritten: 6 is the number of rows reached, not 46. A total equal to a
    // row's distance reaches it, so 100000 takes all six.
    Save::save.task[7].progress = 40;
    Save::save.totalDisnace = 100000;
    collector->LvPass();
    EXPECT_EQ(Save::save.task[7].progress, 6);
    // One below the smallest row, 100, so the level falls back to 0.
    Save::save.totalDisnace = 99;
    collector->LvPass();
    EXPECT_EQ(Save::save.task[7].progress, 0);
}

TEST_F(TaskCollectorTest, TotalsStopAtTheTopOfIntAndARunBehindItsStartAddsNoDistance) {
    constexpr int kTop = std::numeric_limits<int>::max();
    // The first three numbers are the save before the run, `endZ` is where the player stops, and
    // the last three are the save after the crash. `progress` is the first map's task and
    // `overtakes` is task 4.
    struct Case {
        const char* name;
        int total, progress, overtakes;
        float endZ;
        int expectedTotal, expectedProgress, expectedOvertakes;
    };
    // Adding 1500 to a total 100 below the top would overflow, so sums stop at the top. An end at
    // -350 counts as distance 0, yet its overtake is still credited. 1e20 does not fit an int, so
    // it has to be limited before the conversion.
    const std::vector<Case> table = {
        {"a record near the top", kTop - 100, kTop - 50, kTop, 1500.0f, kTop, kTop, kTop},
        {"already at the top", kTop, kTop, kTop, 20.0f, kTop, kTop, kTop},
        {"ended behind the start", 700, 10, 0, -350.0f, 700, 10, 1},
        {"a position beyond int", 5, 5, 0, 1e20f, kTop, kTop, 1},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.name);
        Save::save.totalDisnace = row.total;
        Save::save.task[0].progress = row.progress;
        Save::save.task[4].progress = row.overtakes;
        LoadSceneHandler::loadScene = Scene::lv_0;
        engine::VehicleController& player = HeldPlayer({0.0f, 0.3275f, 20.0f});
        GlobalEvent::openGameScene.Raise();
        GlobalEvent::overtaking.Raise();
        player.transform().SetPosition({0.0f, 0.3275f, row.endZ});
        GlobalEvent::crash.Raise();
        EXPECT_EQ(Save::save.totalDisnace, row.expectedTotal);
        EXPECT_EQ(Save::save.task[0].progress, row.expectedProgress);
        EXPECT_EQ(Save::save.task[4].progress, row.expectedOvertakes);
        engine::GameObject::Destroy(player.gameObject());
        Frames(1);
    }
}

TEST_F(TaskCollectorTest, ARunLeftWithoutACrashAddsNothing) {
    LoadSceneHandler::loadScene = Scene::lv_0;
    HeldPlayer({0.0f, 0.3275f, 900.0f});
    GlobalEvent::openGameScene.Raise();
    GlobalEvent::overtaking.Raise();
    // Leaving for the menu may have no listener in this test, hence the conditional raise. The
    // overtake stays in the collector and never reaches the save.
    GlobalEvent::openMainScene.RaiseIfBound();
    EXPECT_EQ(Save::save.totalDisnace, 0);
    EXPECT_EQ(Progresses(), std::vector<int>(8, 0));
}

}  // namespace
}  // namespace game::testing
