/*
 * Runs the scene loading handler through whole loads, frame by frame, and checks the order of what
 * happens. The fixture registers small scenes that write to one journal when they are built and
 * when their start-up list runs; two bus listeners add the open events to that same journal. A
 * test asks for a scene through Init, StartLoad or the loadScene event, steps the loop until an
 * open event comes last, and compares the journal with the expected order. The closing test checks
 * the progress bar's arithmetic without an engine.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Initialization.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/SliderImage.h"
#include "game/core/StartScene.h"
#include "tests/game/core/GameCoreFixture.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Journals its Init, so the test sees when a scene's start-up list ran.
class ListProbe : public engine::Component, public Initialization {
public:
    explicit ListProbe(std::vector<std::string>& journal) : journal_(journal) {}
    void Init() override { journal_.push_back("init " + gameObject().scene()->name()); }

private:
    // Held by reference: the journal is a member of the fixture, which gtest destroys after
    // TearDown has reset the engine.
    std::vector<std::string>& journal_;
};

class LoadSceneHandlerTest : public testing::GameCoreTest {
protected:
    void SetUp() override {
        GameCoreTest::SetUp();
        engine::Random::Seed(7);
        // Every scene records that it was built and carries a start-up list with one probe.
        for (const char* name : {"load", "mainMenu", "lv_0", "lv_1", "lv_2", "lv_3"}) {
            engine::SceneManager::Register(name, [this](engine::Scene& scene) {
                journal.push_back("built " + scene.name());
                auto& probe = engine::GameObject::Create("probe");
                probe.AddComponent<ListProbe>(journal);
                engine::GameObject::Create("start").AddComponent<StartScene>().list_init = {&probe};
            });
        }
        auto& persistent = engine::GameObject::Create("persistent");
        // The handler, panel, overlay and bar all hang on this object, so they outlast the scene
        // changes the handler makes and the fixture's raw pointers stay good from one load to the
        // next.
        engine::GameObject::DontDestroyOnLoad(persistent);
        panel = &engine::GameObject::Create("loadPanel", &persistent.transform());
        overlay = &engine::GameObject::Create("anim", &persistent.transform());
        panel->SetActive(false);
        overlay->SetActive(false);
        auto& bar = engine::GameObject::Create("slider", &persistent.transform());
        slider = &bar.AddComponent<SliderImage>();
        handler = &persistent.AddComponent<LoadSceneHandler>();
        handler->loadPanel = panel;
        handler->anim = overlay;
        handler->slider = slider;
        handler->background = {"bg_0", "bg_1", "bg_2", "bg_3", "bg_4"};
        GlobalEvent::openMainScene.Bind<&LoadSceneHandlerTest::OpenMain>(this);
        GlobalEvent::openGameScene.Bind<&LoadSceneHandlerTest::OpenGame>(this);
    }
    void TearDown() override {
        // The slots are global and hold a pointer to this fixture, so both listeners are taken off
        // before gtest destroys it.
        GlobalEvent::openMainScene.Unbind<&LoadSceneHandlerTest::OpenMain>(this);
        GlobalEvent::openGameScene.Unbind<&LoadSceneHandlerTest::OpenGame>(this);
        GameCoreTest::TearDown();
    }
    void OpenMain() { journal.push_back("openMainScene"); }
    void OpenGame() { journal.push_back("openGameScene"); }

    // Steps frames until the journal shows an open event, at most `limit` frames.
    int RunUntilOpened(int limit = 60) {
        // Returns the number of frames stepped, counted from 1, or -1 when the limit passes
        // without an open event. One frame is run before the first look at the journal.
        for (int frame = 1; frame <= limit; ++frame) {
            engine::Loop::Run(1, kFrame);
            if (!journal.empty() && journal.back().rfind("open", 0) == 0)
                return frame;
        }
        return -1;
    }

    std::vector<std::string> journal;
    engine::GameObject* panel = nullptr;
    engine::GameObject* overlay = nullptr;
    SliderImage* slider = nullptr;
    LoadSceneHandler* handler = nullptr;
};

TEST_F(LoadSceneHandlerTest, LaunchHandOverPassesThroughLoadToTheMainMenu) {
    handler->Init();
    EXPECT_EQ(LoadSceneHandler::GetScene(), Scene::mainMenu);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(slider->fillAmount(), 0.0f);
    EXPECT_GE(RunUntilOpened(), 1);
    // The target's own list runs before the bus hears that it opened.
    EXPECT_EQ(journal, (std::vector<std::string>{"built load", "init load", "built mainMenu", "init mainMenu",
                                                 "openMainScene"}));
    EXPECT_EQ(engine::SceneManager::ActiveScene()->name(), "mainMenu");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(slider->fillAmount(), 1.0f);
    EXPECT_EQ(handler->animState, "EndLoad");
    EXPECT_FALSE(handler->IsRunning("ILoad"));
}

TEST_F(LoadSceneHandlerTest, LevelLoadsThroughTheBusAndRaisesOpenGameScene) {
    for (Scene level : {Scene::lv_1, Scene::lv_1, Scene::lv_3}) {  // a restart loads the same level again
        // Without this the former load's open event would still stand last and could end the wait
        // after one frame, and the exact comparison below would see both loads.
        journal.clear();
        GlobalEvent::loadScene.RaiseIfBound(level);
        EXPECT_EQ(slider->fillAmount(), 0.0f);
        EXPECT_GE(RunUntilOpened(), 1);
        const std::string name(SceneName(level));
        EXPECT_EQ(journal, (std::vector<std::string>{"built load", "init load", "built " + name,
                                                     "init " + name, "openGameScene"}));
        EXPECT_EQ(LoadSceneHandler::loadScene, level);
    }
    journal.clear();
    GlobalEvent::loadScene.Raise(Scene::mainMenu);
    RunUntilOpened();
    EXPECT_EQ(journal.back(), "openMainScene");
}

TEST_F(LoadSceneHandlerTest, OverlayStaysHalfASecondAfterThePanelHides) {
    handler->StartLoad(Scene::mainMenu);
    RunUntilOpened();
    EXPECT_TRUE(overlay->activeSelf());
    const double opened = engine::Time::timeAsDouble();
    // Checks both sides of the half second. The last look inside the loop comes one frame at most
    // past 0.45 s, about 0.467 s, with the overlay still up; six more frames add 0.1 s, so the
    // next look falls after 0.55 s.
    while (engine::Time::timeAsDouble() - opened < 0.45) {
        engine::Loop::Run(1, kFrame);
        ASSERT_TRUE(overlay->activeSelf()) << engine::Time::timeAsDouble() - opened;
    }
    engine::Loop::Run(6, kFrame);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(LoadSceneHandlerTest, BackgroundIsPickedAfreshAmongTheFive) {
    std::set<int> seen;
    // Thirty loads with five pictures must show at least three different ones. SetUp seeds
    // engine::Random with a fixed number, so draws from it repeat from run to run.
    for (int i = 0; i < 30; ++i) {
        handler->StartLoad(Scene::mainMenu);
        ASSERT_GE(handler->backgroundIndex, 0);
        ASSERT_LT(handler->backgroundIndex, 5);
        seen.insert(handler->backgroundIndex);
        RunUntilOpened();
    }
    EXPECT_GT(seen.size(), 2u);
}

TEST_F(LoadSceneHandlerTest, AskingAgainDuringALoadIsIgnored) {
    GlobalEvent::loadScene.Raise(Scene::lv_0);
    engine::Loop::Run(1, kFrame);
    GlobalEvent::loadScene.Raise(Scene::lv_2);
    EXPECT_EQ(LoadSceneHandler::loadScene, Scene::lv_0);
    RunUntilOpened();
    // Half a second more, so that a request for lv_2 which had been queued instead of dropped
    // would have time to show in the journal.
    engine::Loop::Run(30, kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"built load", "init load", "built lv_0", "init lv_0",
                                                 "openGameScene"}));
    EXPECT_EQ(engine::SceneManager::ActiveScene()->name(), "lv_0");
    // Once that load is over, the next request is served.
    journal.clear();
    GlobalEvent::loadScene.Raise(Scene::lv_2);
    RunUntilOpened();
    EXPECT_EQ(engine::SceneManager::ActiveScene()->name(), "lv_2");
}

TEST_F(LoadSceneHandlerTest, DisabledHandlerIgnoresTheBus) {
    // Disabling takes the handler off the bus at once, without a frame in between, so the raise
    // below finds no listener.
    handler->SetEnabled(false);
    EXPECT_FALSE(GlobalEvent::loadScene.HasBindings());
    GlobalEvent::loadScene.RaiseIfBound(Scene::lv_0);
    engine::Loop::Run(5, kFrame);
    EXPECT_TRUE(journal.empty());
}

TEST(SliderImageTest, ShowsValueOverMaxWithinZeroAndOne) {
    SliderImage bar;
    // Ratios outside the range are held at its ends: 2/1 gives 1 and -1/1 gives 0. With a maximum
    // of zero a plain division would give infinity or NaN; here 1/0 must fill the bar and 0/0 must
    // leave it empty.
    const std::vector<std::array<float, 3>> table = {
        {0, 1, 0}, {0.5f, 1, 0.5f}, {3, 4, 0.75f}, {2, 1, 1}, {-1, 1, 0}, {1, 0, 1}, {0, 0, 0},
    };
    for (const auto& [value, max, fill] : table) {
        bar.NewValue(value, max);
        EXPECT_EQ(bar.fillAmount(), fill) << value << "/" << max;
    }
}

}  // namespace
}  // namespace game
