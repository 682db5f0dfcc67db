// The run's coins: accrual per frame with speed, the pause, near-miss bonuses and their label, rounding at
// the crash, paying once, and the doubling.

#include <set>

#include "engine/ui/Text.h"
#include "game/race/AddCointHandler.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

// Drives AddCointHandler through frames and global events, then reads back its running total
// `coint`, its labels and the saved `Save::save.coint`. SetUp connects the labels, panels and
// buttons to the handler and runs one frame before each test body. Accrual needs a registered
// player and comes from frames, bonuses and payment come from events or direct calls. The crash
// has to precede the doubling, because the doubled amount is the total rounded at the crash.
class RunCoinsTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        coins = &engine::GameObject::Create("AddCointHandler").AddComponent<AddCointHandler>();
        auto text = [](const char* name) {
            return &engine::GameObject::Create(name).AddComponent<engine::Text>();
        };
        coins->countCoint = text("countCoint");
        coins->countCointEnd = text("countCointEnd");
        coins->addCointDangerCollision = text("addCointDangerCollision");
        coins->rewardX2_t = text("rewardX2_t");
        coins->rewardX2_panel = &engine::GameObject::Create("rewardX2_panel");
        coins->rewardX2_panel->SetActive(false);
        coins->rewardX2_button = &engine::GameObject::Create("rewardX2_button");
        coins->next_button = &engine::GameObject::Create("next_button");
        engine::GameObject& target = engine::GameObject::Create("next_transform");
        target.transform().SetPosition({960.0f, 220.0f, 0.0f});
        coins->next_transform = &target.transform();
        Frames(1);
    }
    AddCointHandler* coins = nullptr;
};

TEST_F(RunCoinsTest, CoinsAccruePerFrameWithSpeedAndStopWhilePaused) {
    engine::VehicleController& player = HeldPlayer();
    Frames(1);
    engine::Time::timeScale = 0.0f;  // hold the car at its speed: coins accrue per frame all the same
    SetSpeed(player, 100.0f);
    coins->coint = 0.0f;
    Frames(60);
    // Each frame adds a thousandth of the speed: 100 / 1000 = 0.1, and 60 frames make 6.
    EXPECT_NEAR(coins->coint, 6.0f, 1e-3f);  // 100 km/h at 60 frames per second: 6 a second
    EXPECT_EQ(coins->countCoint->text(), "6");

    GlobalEvent::openPauseMenu.Raise();
    Frames(120);
    EXPECT_NEAR(coins->coint, 6.0f, 1e-3f);
    EXPECT_NEAR(player.SpeedKmh(), 100.0f, 1e-3f);
    GlobalEvent::closePauseMenu.Raise();
    Frames(30);
    // The 120 paused frames left no backlog: 30 frames at 0.1 add 3 to the 6.
    EXPECT_NEAR(coins->coint, 9.0f, 1e-3f);

    // Without a registered player there is no speed to accrue from, so the total stays at 9.
    engine::VehicleManager::DeregisterPlayer();
    Frames(30);
    EXPECT_NEAR(coins->coint, 9.0f, 1e-3f);
}

TEST_F(RunCoinsTest, TheCrashRoundsHalvesToEvenAndPaysOnce) {
    // Ties go to the even neighbour, so 12.5 pays 12 while 13.5 pays 14. Rounding halves up would
    // fail the first row, and dropping the fraction would fail the last.
    const struct {
        float coint;
        int paid;
        const char* shown;
    } cases[] = {
        {12.5f, 12, "12"}, {13.5f, 14, "14"}, {12.4f, 12, "12"}, {0.0f, 0, "0"}, {99.51f, 100, "100"}};
    for (const auto& c : cases) {
        // A handler pays once, so every row needs a new one.
        AddCointHandler& h = engine::GameObject::Create("h").AddComponent<AddCointHandler>();
        h.countCointEnd = coins->countCointEnd;
        // The fixture's handler is switched off so that `h` alone pays into the save and writes
        // the end label they share.
        coins->SetEnabled(false);
        Save::save.coint = 1000;
        h.coint = c.coint;
        GlobalEvent::crash.Raise();
        EXPECT_EQ(Save::save.coint, 1000 + c.paid) << c.coint;
        EXPECT_EQ(h.countCointEnd->text(), c.shown);
        GlobalEvent::crash.Raise();  // a dead zone raising it again pays nothing more
        EXPECT_EQ(Save::save.coint, 1000 + c.paid) << c.coint;
        engine::GameObject::Destroy(h.gameObject());
    }
}

// Bonuses fall at 0, 0.45 and 0.9 s. The label still shows the third at 0.95 s and is empty at
// 1.05 s, so a later bonus replaces the text without postponing the clearing.
TEST_F(RunCoinsTest, NearMissLabelShowsTheLatestBonusAndClearsOneSecondAfterTheFirst) {
    std::vector<int> bonuses;
    for (int i = 0; i < 3; ++i) {
        const float before = coins->coint;
        GlobalEvent::dangerCollision.Raise();
        // Without a player nothing else adds to the total, so the difference is exactly the bonus.
        const int bonus = static_cast<int>(coins->coint - before);
        EXPECT_GE(bonus, 19);
        EXPECT_LE(bonus, 30);
        EXPECT_EQ(coins->addCointDangerCollision->text(), "+ " + std::to_string(bonus) + " $");
        bonuses.push_back(bonus);
        if (i < 2)
            Seconds(0.45f);  // just under half a second, so the third lands before the first's second
    }
    Seconds(0.05f);  // 0.95 s after the first
    EXPECT_EQ(coins->addCointDangerCollision->text(), "+ " + std::to_string(bonuses[2]) + " $");
    Seconds(0.1f);
    EXPECT_EQ(coins->addCointDangerCollision->text(), "");
    EXPECT_FALSE(coins->IsInvoking("HidenDangerCollision"));
}

TEST_F(RunCoinsTest, BonusesCoverNineteenToThirtyInclusive) {
    // The set is sorted, so its ends are the smallest and largest bonus, and 30 - 19 + 1 = 12
    // entries mean no value between them is missing. If the values are equally likely, 600 draws
    // practically cannot miss one.
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) {
        const float before = coins->coint;
        coins->DangerCollision();
        seen.insert(static_cast<int>(coins->coint - before));
    }
    EXPECT_EQ(*seen.begin(), 19);
    EXPECT_EQ(*seen.rbegin(), 30);
    EXPECT_EQ(seen.size(), 12u);
}

TEST_F(RunCoinsTest, DoublingPaysTheRoundedTotalAgainAndShowsTheDoubledFigure) {
    EventLog events;
    // The click only raises its event; the payment waits for `addRawardX2`.
    coins->ClickAddRewardX2();
    EXPECT_EQ(events.clickX2, 1);

    Save::save.coint = 10;
    coins->coint = 40.4f;
    GlobalEvent::crash.Raise();
    // 40.4 rounds to 40, so the save goes from 10 to 50 and the doubling adds 40 again for 90. The
    // labels show 2 * 40 = 80, not 80.8 rounded to 81.
    EXPECT_EQ(Save::save.coint, 50);
    GlobalEvent::addRawardX2.Raise();
    EXPECT_EQ(Save::save.coint, 90);
    EXPECT_EQ(coins->countCointEnd->text(), "80");
    EXPECT_EQ(coins->rewardX2_t->text(), "80");
    EXPECT_TRUE(coins->rewardX2_panel->activeSelf());
    EXPECT_FALSE(coins->rewardX2_button->activeSelf());
    EXPECT_EQ(coins->next_button->transform().position(), glm::vec3(960.0f, 220.0f, 0.0f));
    coins->CloseRewardX2();
    EXPECT_FALSE(coins->rewardX2_panel->activeSelf());
}

}  // namespace
}  // namespace game::testing
