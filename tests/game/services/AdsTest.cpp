// The rewarded video end to end: the double-coins request, the wait for a video with its 10 s limit, the
// show with the audio's brackets, the reward paid once, closing early, and the service's settings.

#include <cmath>

#include "engine/services/AdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/race/AddCointHandler.h"
#include "game/services/ADS.h"
#include "game/services/AdVideo.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

using engine::AdService;

/// Counts the advert's events on the bus.
class AdsLog {
public:
    // Each event is bound to this object's address, so the log must stay where it was built until
    // the destructor unbinds the same three handlers. That is also why copying is deleted: a copy
    // would unbind handlers it never bound.
    AdsLog() {
        GlobalEvent::openAds.Bind<&AdsLog::Open>(this);
        GlobalEvent::closeAds.Bind<&AdsLog::Close>(this);
        GlobalEvent::addRawardX2.Bind<&AdsLog::Reward>(this);
    }
    ~AdsLog() {
        GlobalEvent::openAds.Unbind<&AdsLog::Open>(this);
        GlobalEvent::closeAds.Unbind<&AdsLog::Close>(this);
        GlobalEvent::addRawardX2.Unbind<&AdsLog::Reward>(this);
    }
    AdsLog(const AdsLog&) = delete;
    AdsLog& operator=(const AdsLog&) = delete;
    int open = 0, close = 0, reward = 0;
    bool showAdsAtReward = false;

private:
    void Open() { ++open; }
    void Close() { ++close; }
    void Reward() {
        ++reward;
        // Keeps the flag as it stood when the reward was raised. Reading it after the frame could
        // not show whether the video was still open at that moment.
        showAdsAtReward = GlobalData::showAds;
    }
};

// Builds the advert's components by hand on top of the race fixture, whose SetUp has to run first.
// A test calls StartRun, then presses through the coin handler and moves time on with Seconds or
// Frames.
class AdsTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        video = &engine::GameObject::Create("AdVideo").AddComponent<AdVideo>();
        coins = &engine::GameObject::Create("AddCointHandler").AddComponent<AddCointHandler>();
        coins->countCointEnd = &engine::GameObject::Create("countCointEnd").AddComponent<engine::Text>();
        ads = &engine::GameObject::Create("ADS_Reward").AddComponent<ADS_Reward>();
        ads->loadPanel = &engine::GameObject::Create("loadPanel");
        // Hidden from the start, so a test that finds it active knows the request opened it.
        ads->loadPanel->SetActive(false);
        engine::GameObject& button = engine::GameObject::Create("rewardX2_button");
        ads->rewardX2_button = &button.AddComponent<engine::Button>();
        ads->rewardX2_button_t = &button.AddComponent<engine::Text>();
        ads->rewardX2_button_t->SetText("Double coins");
    }

    /// Builds the service with `delay` and ends a run with `runCoins` coins.
    void StartRun(float delay, float runCoins = 40.0f) {
        // The delay is set before Init, so the first video already loads with it.
        AdService::OverrideLoadDelay(delay);
        ads->Init();
        coins->coint = runCoins;
        // The crash ends the run and banks its coins at once: with 40 coins the save reads 40
        // before any video, and a paid reward brings it to 80.
        GlobalEvent::crash.Raise();
    }
    bool videoOnScreen() const { return video->view()->activeSelf(); }

    AdVideo* video = nullptr;
    AddCointHandler* coins = nullptr;
    ADS_Reward* ads = nullptr;
};

TEST_F(AdsTest, AReadyVideoDoublesTheRunsCoinsOnceWithTheAudioSilencedMeanwhile) {
    AdsLog log;
    StartRun(2.0f);
    ASSERT_EQ(Save::save.coint, 40);
    Seconds(2.1f);
    ASSERT_TRUE(AdService::IsReady());

    coins->ClickAddRewardX2();
    coins->ClickAddRewardX2();  // a quick second press finds the request running
    Frames(1);
    EXPECT_EQ(log.open, 1);
    EXPECT_TRUE(GlobalData::showAds);
    EXPECT_TRUE(videoOnScreen());
    EXPECT_FALSE(ads->loadPanel->activeSelf());

    // Brackets the moment of the reward: one frame plus 4.9 s into the video nothing is paid, and
    // 0.2 s later, just past 5 s, it is.
    Seconds(4.9f);
    EXPECT_EQ(log.reward, 0);
    Seconds(0.2f);
    EXPECT_EQ(log.reward, 1);
    EXPECT_TRUE(log.showAdsAtReward);  // earned while the video is still open
    EXPECT_EQ(Save::save.coint, 80);
    EXPECT_EQ(coins->countCointEnd->text(), "80");
    EXPECT_TRUE(engine::GameObject::Find("ads_close_button")->activeInHierarchy());
    EXPECT_EQ(log.close, 0);

    AdService::Close();
    Frames(1);
    EXPECT_EQ(log.close, 1);
    EXPECT_FALSE(GlobalData::showAds);
    EXPECT_FALSE(ads->active);
    EXPECT_FALSE(videoOnScreen());
    Seconds(3.0f);  // nothing more is paid, however long the panel stays
    EXPECT_EQ(log.reward, 1);
    EXPECT_EQ(Save::save.coint, 80);
}

TEST_F(AdsTest, AVideoThatLoadsWithinTenSecondsShowsAndOneThatLoadsLaterDoesNot) {
    struct Case {
        float delay;
        bool shows;
    };
    for (const Case c : {Case{9.9f, true}, Case{10.2f, false}}) {
        SCOPED_TRACE(c.delay);
        // Rebuilds the fixture for each case, because a timed-out request leaves its component
        // stuck. The calls still pair up with the framework's own SetUp before the body and
        // TearDown after it. The log is made after SetUp and dies at the end of each pass, before
        // the next TearDown.
        TearDown();
        SetUp();
        AdsLog log;
        StartRun(c.delay);
        coins->ClickAddRewardX2();
        EXPECT_TRUE(ads->active);
        EXPECT_TRUE(ads->loadPanel->activeSelf());
        // Past both delays and the 10 s limit: 9.9 s loads just in time, while 10.2 s loads after
        // the wait has ended, so that video is ready but not shown.
        Seconds(10.5f);
        EXPECT_FALSE(ads->loadPanel->activeSelf());
        EXPECT_EQ(log.open, c.shows ? 1 : 0);
        EXPECT_EQ(videoOnScreen(), c.shows);
        if (c.shows) {
            EXPECT_TRUE(ads->rewardX2_button->interactable());
            continue;
        }
        // Timed out: the request stays stuck for this component and the button says so.
        EXPECT_TRUE(AdService::IsReady());
        EXPECT_TRUE(ads->active);
        EXPECT_FALSE(ads->rewardX2_button->interactable());
        EXPECT_EQ(ads->rewardX2_button_t->text(), "Ads_Unavailable");  // the key, with no table loaded
        // The timeout has taken its handler off the service, so the late video had nothing to
        // call.
        EXPECT_EQ(AdService::loaded.count(), 0u);
        coins->ClickAddRewardX2();
        Frames(2);
        EXPECT_EQ(log.open, 0);
        EXPECT_EQ(Save::save.coint, 40);
    }
}

TEST_F(AdsTest, ClosingBeforeTheRewardPaysNothingAndTheNextRequestWaitsForTheNextVideo) {
    AdsLog log;
    StartRun(2.0f);
    Seconds(2.1f);
    coins->ClickAddRewardX2();
    // Well short of the 5 s at which the reward is paid.
    Seconds(2.0f);
    AdService::Close();
    Frames(1);
    EXPECT_EQ(log.reward, 0);
    EXPECT_EQ(log.close, 1);
    EXPECT_FALSE(ads->active);
    EXPECT_FALSE(GlobalData::showAds);
    // The finished show leaves no handlers behind, so the next request starts with none from this
    // one.
    EXPECT_EQ(AdService::completed.count(), 0u);
    EXPECT_EQ(AdService::closed.count(), 0u);

    // The player may ask again: the next video is loading, so the wait panel shows until it is ready.
    coins->ClickAddRewardX2();
    EXPECT_TRUE(ads->loadPanel->activeSelf());
    Seconds(2.1f);
    EXPECT_EQ(log.open, 2);
    Seconds(5.1f);
    AdService::Close();
    Frames(1);
    // The log covers both shows: two openings but one reward, from the second, which ran past 5 s
    // before it was closed.
    EXPECT_EQ(log.reward, 1);
    EXPECT_EQ(Save::save.coint, 80);
}

TEST_F(AdsTest, AComponentGoneMidWaitLeavesNoHandlerWithTheService) {
    // With a video that never loads, the request stays in its wait and its one handler stays bound
    // until the component goes.
    StartRun(AdService::kNever);
    coins->ClickAddRewardX2();
    EXPECT_EQ(AdService::loaded.count(), 1u);
    engine::GameObject::Destroy(ads->gameObject());
    Frames(1);
    EXPECT_EQ(AdService::loaded.count(), 0u);
}

TEST(AdsSettingTest, LoadingModeFollowsTheMachinesMemory) {
    struct Case {
        int mb, mode;
    };
    // The cases sit on both sides of each boundary: 4001 gives 0 and 4000 gives 2, 2001 still
    // gives 2 and 2000 gives 3.
    for (const Case c :
         {Case{8192, 0}, Case{4001, 0}, Case{4000, 2}, Case{2001, 2}, Case{2000, 3}, Case{512, 3}})
        EXPECT_EQ(ADS_Setting::LoadingMode(c.mb), c.mode) << c.mb;
}

TEST(AdsSettingTest, LoadDelayReadsSecondsOrNeverAndFallsBackToTheDefault) {
    EXPECT_EQ(AdService::ParseLoadDelay("never"), AdService::kNever);
    EXPECT_FLOAT_EQ(AdService::ParseLoadDelay("0"), 0.0f);
    EXPECT_FLOAT_EQ(AdService::ParseLoadDelay("3.5"), 3.5f);
    // The whole text must be a finite number that is not negative: "2s" fails on its suffix
    // although it starts with a digit, and "nan" and "inf" fail although the standard float
    // parsers accept them.
    for (const char* bad : {"", "soon", "-1", "2s", "nan", "inf"})
        EXPECT_FLOAT_EQ(AdService::ParseLoadDelay(bad), AdService::kDefaultLoadDelay) << bad;
}

}  // namespace
}  // namespace game::testing
