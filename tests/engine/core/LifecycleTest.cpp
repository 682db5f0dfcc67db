#include <gtest/gtest.h>

#include <algorithm>

#include "CoreFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

TEST_F(CoreTest, BatchWakesEveryObjectBeforeAnyStart) {
    {
        ActivationBatch batch;
        GameObject::Create("a").AddComponent<Probe>(j, "a");
        GameObject::Create("b").AddComponent<Probe>(j, "b");
        EXPECT_TRUE(j.empty()) << "nothing wakes while the batch is open";
    }
    Loop::Frame(0.016f);
    const Journal expected{"a:Awake", "a:OnEnable", "b:Awake",  "b:OnEnable",
                           "a:Start", "b:Start",    "a:Update", "b:Update"};
    EXPECT_EQ(j, expected);
}

// A scene build (a batch) may touch objects that are already awake, such as the persistent ones: what it
// adds or switches on there takes part once the batch ends, and what it switches off stops at once.
TEST_F(CoreTest, BatchChangesToAwakeObjectsTakeEffect) {
    GameObject& host = GameObject::Create("host");
    GameObject& shown = GameObject::Create("shown");
    shown.SetActive(false);
    shown.AddComponent<Probe>(j, "shown");
    GameObject& hidden = GameObject::Create("hidden");
    hidden.AddComponent<Probe>(j, "hidden");
    j.clear();
    {
        ActivationBatch batch;
        host.AddComponent<Probe>(j, "added");
        shown.SetActive(true);
        hidden.SetActive(false);
        EXPECT_EQ(j, (Journal{"hidden:OnDisable"}));
    }
    const Journal woken{"hidden:OnDisable", "added:Awake", "added:OnEnable", "shown:Awake", "shown:OnEnable"};
    EXPECT_EQ(j, woken);
    Loop::Frame(0.016f);
    EXPECT_EQ(j.size(), 9u) << "both start and update; the hidden one does not";
}

TEST_F(CoreTest, RuntimeComponentWakesAtOnceAndStartsNextFrame) {
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Probe>(j, "o");
    EXPECT_EQ(j, (Journal{"o:Awake", "o:OnEnable"}));
    Loop::Frame(0.016f);
    EXPECT_EQ(j, (Journal{"o:Awake", "o:OnEnable", "o:Start", "o:Update"}));

    // Steady frames later, with nothing else waiting to start: a component added to the running object and
    // one on an object switched on for the first time each start in the next frame, before their Update.
    GameObject& off = GameObject::Create("off");
    off.SetActive(false);
    off.AddComponent<Probe>(j, "off");
    Loop::Run(3, 0.016f);
    j.clear();
    o.AddComponent<Probe>(j, "late");
    off.SetActive(true);
    Loop::Frame(0.016f);
    EXPECT_EQ(j, (Journal{"late:Awake", "late:OnEnable", "off:Awake", "off:OnEnable", "late:Start",
                          "off:Start", "o:Update", "late:Update", "off:Update"}));
}

TEST_F(CoreTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesOnce) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.AddComponent<Probe>(j, "child");
    j.clear();

    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(false);  // no change, no calls
    EXPECT_EQ(j, (Journal{"child:OnDisable"}));
    Loop::Frame(0.016f);
    EXPECT_EQ(j.size(), 1u) << "an inactive object gets no Start or Update";

    parent.SetActive(true);
    Loop::Frame(0.016f);
    EXPECT_EQ(j, (Journal{"child:OnDisable", "child:OnEnable", "child:Start", "child:Update"}));
}

TEST_F(CoreTest, InactiveObjectWakesOnFirstActivation) {
    GameObject& o = GameObject::Create("o");
    o.SetActive(false);
    o.AddComponent<Probe>(j, "o");
    EXPECT_TRUE(j.empty());
    o.SetActive(true);
    EXPECT_EQ(j, (Journal{"o:Awake", "o:OnEnable"}));
}

TEST_F(CoreTest, ChildInactiveOfItsOwnStaysAsleepWhenParentActivates) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.SetActive(false);
    child.AddComponent<Probe>(j, "child");
    parent.SetActive(true);
    EXPECT_TRUE(j.empty());
}

TEST_F(CoreTest, ActivityInTheHierarchyFollowsParentsThroughEveryChange) {
    GameObject& off = GameObject::Create("off");
    off.SetActive(false);
    GameObject& on = GameObject::Create("on");
    GameObject& born = GameObject::Create("born", &off.transform());
    EXPECT_FALSE(born.activeInHierarchy()) << "made under an inactive parent";
    GameObject& grandchild = GameObject::Create("grandchild", &born.transform());
    born.transform().SetParent(&on.transform());
    EXPECT_TRUE(born.activeInHierarchy());
    EXPECT_TRUE(grandchild.activeInHierarchy()) << "moved with its parent";
    on.SetActive(false);
    EXPECT_FALSE(grandchild.activeInHierarchy());
    born.transform().SetParent(nullptr);
    EXPECT_TRUE(grandchild.activeInHierarchy());
    GameObject::Destroy(born);
    EXPECT_FALSE(grandchild.activeInHierarchy()) << "destroyed with its parent";
}

// A second copy of a one-of-a-kind object removes itself in Awake, before its other components take part.
class SelfDestroyInAwake : public Component {
public:
    void Awake() override { GameObject::Destroy(gameObject()); }
};

TEST_F(CoreTest, DestroyInAwakeStopsTheRestOfTheObject) {
    GameObject* copy = nullptr;
    {
        ActivationBatch batch;
        copy = &GameObject::Create("copy");
        copy->AddComponent<SelfDestroyInAwake>();
        copy->AddComponent<Probe>(j, "copy");
        GameObject::Create("child", &copy->transform()).AddComponent<Probe>(j, "child");
    }
    EXPECT_TRUE(copy->destroyed());
    Loop::Frame(0.016f);
    EXPECT_TRUE(j.empty()) << "no Awake, OnEnable, OnDestroy or Start for components that never woke";
    EXPECT_EQ(GameObject::Find("copy"), nullptr);
}

TEST_F(CoreTest, DestroyRunsDisableThenDestroyAndFreesAtFrameEnd) {
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Probe>(j, "o");
    Loop::Frame(0.016f);
    j.clear();
    GameObject::Destroy(o);
    EXPECT_EQ(j, (Journal{"o:OnDisable", "o:OnDestroy"}));
    Loop::Frame(0.016f);
    EXPECT_EQ(SceneManager::ActiveScene(), nullptr);
    std::vector<Scene*> scenes;
    SceneManager::GetOpenScenes(scenes);
    for (Scene* s : scenes) EXPECT_EQ(s->objectCount(), 0u);
}

TEST_F(CoreTest, DisabledComponentGetsNoUpdateAndEnableCallsOnEnableOnce) {
    GameObject& o = GameObject::Create("o");
    Probe& p = o.AddComponent<Probe>(j, "o");
    p.SetEnabled(false);
    p.SetEnabled(false);
    Loop::Frame(0.016f);
    p.SetEnabled(true);
    p.SetEnabled(true);
    EXPECT_EQ(j, (Journal{"o:Awake", "o:OnEnable", "o:OnDisable", "o:OnEnable"}));
}

TEST_F(CoreTest, FindByPathOrUniqueName) {
    GameObject& canvas = GameObject::Create("Canvas");
    GameObject& panel = GameObject::Create("main_panel", &canvas.transform());
    GameObject& play = GameObject::Create("play_button", &panel.transform());
    GameObject::Create("label", &panel.transform());
    GameObject::Create("label", &canvas.transform());
    EXPECT_EQ(GameObject::Find("Canvas/main_panel/play_button"), &play);
    EXPECT_EQ(GameObject::Find("play_button"), &play);
    EXPECT_EQ(GameObject::Find("label"), nullptr) << "a bare name must be unique";
    EXPECT_NE(GameObject::Find("Canvas/main_panel/label"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/nothing"), nullptr);
    EXPECT_EQ(play.path(), "Canvas/main_panel/play_button");
}

// Lookups by type: the exact class, a base class, an interface beside Component, and none, each asked
// twice (the second answer comes from what the first kept), on objects that hold them in different orders.
struct Shape : Component {};
struct Round : Shape {};
struct Square : Shape {};
struct Tappable {
    virtual ~Tappable() = default;
    virtual int Tap() = 0;
};
struct Knob : Round, Tappable {
    int Tap() override { return 7; }
};

TEST_F(CoreTest, LookupByTypeFindsClassesBasesAndInterfaces) {
    GameObject& a = GameObject::Create("a");
    Square& square = a.AddComponent<Square>();
    Knob& knob = a.AddComponent<Knob>();
    GameObject& b = GameObject::Create("b");
    Round& round = b.AddComponent<Round>();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(a.GetComponent<Shape>(), &square);
        EXPECT_EQ(a.GetComponent<Round>(), &knob);
        EXPECT_EQ(a.GetComponent<Knob>(), &knob);
        ASSERT_NE(a.GetComponent<Tappable>(), nullptr);
        EXPECT_EQ(a.GetComponent<Tappable>()->Tap(), 7);
        EXPECT_EQ(b.GetComponent<Shape>(), &round);
        EXPECT_EQ(b.GetComponent<Square>(), nullptr);
        EXPECT_EQ(b.GetComponent<Knob>(), nullptr);
        EXPECT_EQ(b.GetComponent<Tappable>(), nullptr);
        std::vector<Shape*> shapes;
        a.GetComponents(shapes);
        EXPECT_EQ(shapes, (std::vector<Shape*>{&square, &knob}));
    }
    GameObject::Destroy(square);
    EXPECT_EQ(a.GetComponent<Shape>(), &knob);  // a destroyed component is found no more
}

// Per-frame hooks from a base class, and a component that adds another to an object walked earlier.
class Late : public Component {
public:
    explicit Late(Journal& journal) : journal_(journal) {}
    void FixedUpdate() override { journal_.push_back("late:FixedUpdate"); }
    void LateUpdate() override { journal_.push_back("late:LateUpdate"); }

private:
    Journal& journal_;
};
class LateLeaf : public Late {
    using Late::Late;
};
class Quiet : public Component {};
class Adder : public Component {
public:
    Adder(Journal& journal, GameObject& target) : journal_(journal), target_(target) {}
    void Update() override {
        if (!added_)
            target_.AddComponent<Probe>(journal_, "added");
        added_ = true;
    }

private:
    Journal& journal_;
    GameObject& target_;
    bool added_ = false;
};

// Switches its own object off, or destroys it, in its Update.
class Leaver : public Component {
public:
    explicit Leaver(bool destroy) : destroy_(destroy) {}
    void Update() override {
        if (destroy_)
            GameObject::Destroy(gameObject());
        else
            gameObject().SetActive(false);
    }

private:
    bool destroy_;
};

// A call that switches its object off or destroys it ends that object's calls for the frame; the objects
// after it are called as ever.
TEST_F(CoreTest, AnObjectLeftByOneOfItsCallsHearsNoMoreThatFrame) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "switched off");
        j.clear();
        GameObject& first = GameObject::Create("first");
        first.AddComponent<Probe>(j, "before");
        first.AddComponent<Leaver>(destroy);
        first.AddComponent<Probe>(j, "after");
        GameObject& second = GameObject::Create("second");
        second.AddComponent<Probe>(j, "second");
        Loop::Frame(0.02f);
        j.erase(std::remove_if(j.begin(), j.end(),
                               [](const std::string& line) { return line.find(":Update") == line.npos; }),
                j.end());
        EXPECT_EQ(j, (Journal{"before:Update", "second:Update"}));
        GameObject::Destroy(second);
        if (!destroy)
            GameObject::Destroy(first);
        Loop::Frame(0.02f);
    }
}

// The frame walks only objects that have a per-frame hook, and its list follows every change: an object that
// gains one (also in the middle of a walk) takes part from the next frame in its creation-order place, one
// destroyed and freed leaves it, and each hook a class inherits is called.
TEST_F(CoreTest, TheFrameCallsEveryHookInCreationOrderAsObjectsGainAndLoseThem) {
    GameObject& older = GameObject::Create("older");
    older.AddComponent<Quiet>();
    GameObject& middle = GameObject::Create("middle");
    GameObject& newer = GameObject::Create("newer");
    newer.AddComponent<Probe>(j, "newer");
    Loop::Run(2, 0.02f);
    j.clear();

    older.AddComponent<Probe>(j, "older");
    middle.AddComponent<LateLeaf>(j);
    Loop::Frame(0.02f);  // one fixed step
    EXPECT_EQ(j, (Journal{"older:Awake", "older:OnEnable", "older:Start", "late:FixedUpdate", "older:Update",
                          "newer:Update", "late:LateUpdate"}));

    j.clear();
    newer.AddComponent<Adder>(j, middle);
    GameObject::Destroy(older);
    Loop::Frame(0.02f);  // the adder starts and adds to the middle object during the walk
    EXPECT_EQ(j, (Journal{"older:OnDisable", "older:OnDestroy", "late:FixedUpdate", "newer:Update",
                          "added:Awake", "added:OnEnable", "late:LateUpdate"}));
    j.clear();
    Loop::Frame(0.02f);
    EXPECT_EQ(
        j, (Journal{"added:Start", "late:FixedUpdate", "added:Update", "newer:Update", "late:LateUpdate"}));
}

}  // namespace
}  // namespace engine::testing
