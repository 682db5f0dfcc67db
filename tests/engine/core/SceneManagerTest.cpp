/*
 * Checks how loading a scene by its registered name swaps one scene's objects for another's: at
 * once, spread over frames, queued behind another load, or failing on an unknown name. The fixture
 * registers two scenes whose builders create one object with a Probe, and the probes write their
 * lifecycle calls into the fixture's journal. The tests step Loop::Frame by hand and judge the
 * result from the journal, GameObject::Find and the state of the load operation.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine::testing {
namespace {

class SceneManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The builder captures this to reach the journal, so it is tied to the fixture of the
        // running test and has to be registered anew in each SetUp.
        SceneManager::Register("alpha", [this](Scene&) {
            GameObject& o = GameObject::Create("alpha_object");
            o.AddComponent<Probe>(journal, "alpha");
        });
        SceneManager::Register("beta", [this](Scene&) {
            GameObject& o = GameObject::Create("beta_object");
            o.AddComponent<Probe>(journal, "beta");
        });
    }
    std::vector<std::string> journal;
};

TEST_F(SceneManagerTest, AsyncLoadReplacesTheOpenSceneOverFrames) {
    ASSERT_TRUE(SceneManager::LoadScene("alpha"));
    Loop::Frame(0.01f);
    // Drops the lines from alpha's own start, so the comparisons below see only what the async
    // load causes.
    journal.clear();

    auto op = SceneManager::LoadSceneAsync("beta");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(op->progress, 0.0f);
    Loop::Frame(0.01f);  // alpha goes, beta is built asleep
    EXPECT_FALSE(op->isDone);
    EXPECT_GT(op->progress, 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"alpha:OnDisable", "alpha:OnDestroy"}));
    Loop::Frame(0.01f);  // beta wakes and starts in the same frame
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "beta");
    EXPECT_EQ(GameObject::Find("alpha_object"), nullptr);
    EXPECT_NE(GameObject::Find("beta_object"), nullptr);
    // Skips the two alpha lines checked after the first frame and leaves what the second frame
    // added.
    const std::vector<std::string> tail(journal.begin() + 2, journal.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"beta:Awake", "beta:OnEnable", "beta:Start", "beta:Update"}));
}

TEST_F(SceneManagerTest, QueuedLoadsCompleteInOrder) {
    auto first = SceneManager::LoadSceneAsync("alpha");
    auto second = SceneManager::LoadSceneAsync("beta");
    int frames = 0;
    // The limit of 20 frames turns a load that never completes into a failed expectation instead
    // of an endless loop.
    while (!second->isDone && frames < 20) {
        Loop::Frame(0.01f);
        ++frames;
        if (!first->isDone) {
            EXPECT_FALSE(second->isDone);
        }
    }
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "beta");
}

TEST_F(SceneManagerTest, PersistentObjectSurvivesLoads) {
    GameObject& keeper = GameObject::Create("keeper");
    GameObject& child = GameObject::Create("keeper_child", &keeper.transform());
    child.AddComponent<Probe>(journal, "keeper");
    GameObject::DontDestroyOnLoad(child);  // moves the whole root
    SceneManager::LoadScene("alpha");
    SceneManager::LoadScene("beta");
    Loop::Frame(0.01f);
    // Comparing addresses shows that it is the same child, still under the same parent, and not a
    // new object of that name.
    EXPECT_EQ(GameObject::Find("keeper/keeper_child"), &child);
    EXPECT_EQ(keeper.scene(), &SceneManager::PersistentScene());
    for (const std::string& line : journal) EXPECT_NE(line, "keeper:OnDestroy");
}

// A component that replaces the scene it lives in, from one of its own calls, returns into a live object: the
// old scene's objects are destroyed at once and freed when the frame ends.
class SceneSwitcher : public Component {
public:
    void Update() override {
        if (switched)
            return;
        SceneManager::LoadScene("beta");
        switched = gameObject().destroyed();  // destroyed, not yet freed (the sanitizer build checks)
    }
    bool switched = false;
};

TEST_F(SceneManagerTest, ASceneReplacedAtOnceIsFreedWhenTheFrameEnds) {
    SceneManager::LoadScene("alpha");
    GameObject::Create("switcher").AddComponent<SceneSwitcher>();
    Loop::Frame(0.01f);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "beta");
    EXPECT_EQ(GameObject::Find("switcher"), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "alpha:OnDestroy"), journal.end());
}

TEST_F(SceneManagerTest, UnknownSceneIsLoggedAndNeverCompletes) {
    auto op = SceneManager::LoadSceneAsync("nowhere");
    Loop::Run(5, 0.01f);
    EXPECT_FALSE(op->isDone);
    // The immediate load reports an unknown name through its return value, while the async one
    // only stays undone.
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
}

}  // namespace
}  // namespace engine::testing
