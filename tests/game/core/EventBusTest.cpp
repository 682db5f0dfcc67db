/*
 * Checks event slots, which keep an ordered list of object and member function pairs and call them
 * on a raise, together with the scene and reward enums that events carry. Handlers append to a
 * shared journal, so one comparison shows which were called and in what order. The early tests
 * change a slot by hand, also in the middle of a raise. Later ones bind through components, whose
 * enabling, disabling and destruction add and remove the bindings. The last ones pin the event
 * list and the enum texts and values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Scene.h"
#include "game/core/TypeReward.h"

namespace game {
namespace {

// A handler that writes "<name>" (and its arguments) to a shared journal.
struct Listener {
    // Several listeners point at one journal, which is what makes their relative order visible.
    std::vector<std::string>* journal;
    std::string name;
    EventSlot<>* slot = nullptr;  // for handlers that change the slot while it raises
    Listener* other = nullptr;

    void Hit() { journal->push_back(name); }
    void Other() { journal->push_back(name + "'"); }
    // The bool is written as a number, so true appears as 1 in the expected text.
    void WithArgs(bool b, int i, TypeReward t, int j) {
        journal->push_back(name + ":" + std::to_string(b) + "," + std::to_string(i) + "," +
                           std::string(TypeRewardName(t)) + "," + std::to_string(j));
    }
    void UnbindSelf() {
        Hit();
        slot->Unbind<&Listener::UnbindSelf>(this);
    }
    void UnbindOther() {
        Hit();
        slot->Unbind<&Listener::Hit>(other);
    }
    void BindOther() {
        Hit();
        slot->Bind<&Listener::Hit>(other);
    }
};

class EventBusTest : public ::testing::Test {
protected:
    // The listeners keep this vector's address, so it is cleared between raises and never
    // replaced.
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"}, c{&journal, "c"};
    EventSlot<> slot;

    // Clears before raising and returns a copy, so each result covers exactly one raise.
    std::vector<std::string> RaiseAndTake() {
        journal.clear();
        slot.Raise();
        return journal;
    }
};

using Journal = std::vector<std::string>;

TEST_F(EventBusTest, RaiseCallsInBindingOrderAndDoubleBindingTwice) {
    slot.Bind<&Listener::Hit>(&b);
    slot.Bind<&Listener::Hit>(&a);
    slot.Bind<&Listener::Other>(&a);
    slot.Bind<&Listener::Hit>(&b);
    // Binding b a second time adds a second entry at the end and leaves the first in place, so b
    // is called both first and last.
    EXPECT_EQ(RaiseAndTake(), (Journal{"b", "a", "a'", "b"}));
    EXPECT_EQ(slot.BindingCount(), 4u);
}

TEST_F(EventBusTest, UnbindRemovesOnlyTheLastEqualBinding) {
    slot.Bind<&Listener::Hit>(&a);
    slot.Bind<&Listener::Other>(&a);
    slot.Bind<&Listener::Hit>(&b);
    slot.Bind<&Listener::Hit>(&a);
    // The list is a, a', b, a at this point. Removing the last match leaves a, a', b, while
    // removing the first would leave a', b, a.
    slot.Unbind<&Listener::Hit>(&a);
    EXPECT_EQ(RaiseAndTake(), (Journal{"a", "a'", "b"}));

    // Same object, other member; same member, other object; never bound: all left alone.
    slot.Unbind<&Listener::Hit>(&c);
    slot.Unbind<&Listener::UnbindSelf>(&a);
    EXPECT_EQ(RaiseAndTake(), (Journal{"a", "a'", "b"}));

    slot.Unbind<&Listener::Other>(&a);
    slot.Unbind<&Listener::Hit>(&a);
    slot.Unbind<&Listener::Hit>(&b);
    EXPECT_FALSE(slot.HasBindings());
    EXPECT_TRUE(RaiseAndTake().empty());
}

TEST_F(EventBusTest, EmptySlotRaiseIsANoOp) {
    EXPECT_FALSE(slot.HasBindings());
    slot.Raise();
    slot.RaiseIfBound();
    slot.Unbind<&Listener::Hit>(&a);
    EXPECT_TRUE(journal.empty());
}

// The first handler leaves the list while the slot is still walking it. If the removal shifted the
// entries under that walk, b would be passed over.
TEST_F(EventBusTest, HandlerUnbindingItselfDoesNotStopTheOthers) {
    a.slot = &slot;
    slot.Bind<&Listener::UnbindSelf>(&a);
    slot.Bind<&Listener::Hit>(&b);
    slot.Bind<&Listener::Hit>(&c);
    EXPECT_EQ(RaiseAndTake(), (Journal{"a", "b", "c"}));
    EXPECT_EQ(RaiseAndTake(), (Journal{"b", "c"}));
}

// Bindings added during a raise wait for the next raise; bindings removed during a raise are not called
// later in it.
TEST_F(EventBusTest, ChangesDuringARaiseFollowTheSnapshotMinusRemovals) {
    a.slot = &slot;
    a.other = &c;
    slot.Bind<&Listener::UnbindOther>(&a);  // c goes before its turn comes
    slot.Bind<&Listener::Hit>(&b);
    slot.Bind<&Listener::Hit>(&c);
    EXPECT_EQ(RaiseAndTake(), (Journal{"a", "b"}));
    // The handler asks again to remove c, which is no longer bound, and that changes nothing.
    EXPECT_EQ(RaiseAndTake(), (Journal{"a", "b"}));
    EXPECT_EQ(slot.BindingCount(), 2u);

    EventSlot<> grow;
    b.slot = &grow;
    b.other = &c;
    grow.Bind<&Listener::BindOther>(&b);  // c is first called in the next raise
    journal.clear();
    grow.Raise();
    EXPECT_EQ(journal, (Journal{"b"}));
    journal.clear();
    grow.Raise();
    // b binds c once more during this raise. That second entry waits as well, so c appears only
    // once here.
    EXPECT_EQ(journal, (Journal{"b", "c"}));
}

// A handler that raises the same slot again and removes a binding there: the outer raise skips it too, and
// the list is whole again once both raises are over.
struct Nester {
    EventSlot<>* slot = nullptr;
    Listener* victim = nullptr;
    std::vector<std::string>* journal = nullptr;
    // Counts the calls made so far and is never lowered, so it serves both as the journal label
    // and as the stop for the nesting.
    int depth = 0;
    void Hit() {
        journal->push_back("n" + std::to_string(depth));
        // Compares the old value and then increments: the first call sees 0 and goes on, the
        // nested one sees 1 and returns. Without this the handler would raise the slot without
        // end.
        if (depth++ > 0)
            return;
        slot->Raise();
        slot->Unbind<&Listener::Hit>(victim);
        slot->Bind<&Listener::Other>(victim);  // appended: neither raise calls it
    }
};

TEST_F(EventBusTest, NestedRaisesShareTheRemovals) {
    Nester n{&slot, &c, &journal};
    slot.Bind<&Nester::Hit>(&n);
    slot.Bind<&Listener::Hit>(&b);
    slot.Bind<&Listener::Hit>(&c);
    // The outer raise writes n0, and the nested one runs in full as n1, b, c. Only then is c
    // unbound, so the outer raise continues with b and skips c. The c' entry appended at the same
    // time waits for a later raise.
    EXPECT_EQ(RaiseAndTake(), (Journal{"n0", "n1", "b", "c", "b"}));
    EXPECT_EQ(slot.BindingCount(), 3u);
    // The counter stands at 2 after the two calls. Setting it to 1 keeps the handler from nesting
    // again and makes its label n1.
    n.depth = 1;
    EXPECT_EQ(RaiseAndTake(), (Journal{"n1", "b", "c'"}));
}

// A bus slot over components of a real scene, bound in OnEnable and unbound in OnDisable as the game's are.
struct Member : engine::Component {
    // Static, so it outlives each scene and engine. A binding left behind would carry over into
    // the next test, which is why the fixture checks for an empty slot at the end.
    static inline EventSlot<> bus;
    static inline std::vector<std::string>* journal = nullptr;
    std::string name;
    std::function<void()> action;  // what the handler does besides noting its name
    explicit Member(std::string n, std::function<void()> a = {}) : name(std::move(n)), action(std::move(a)) {}
    void OnEnable() override { bus.Bind<&Member::Hit>(this); }
    void OnDisable() override { bus.Unbind<&Member::Hit>(this); }
    void Hit() {
        journal->push_back(name);
        if (action)
            action();
    }
};

class EventBusSceneTest : public ::testing::Test {
protected:
    // The journal pointer is set before any component exists, because a handler writes through it
    // without a null check.
    void SetUp() override {
        services.emplace();
        Member::journal = &journal;
        engine::SceneManager::Register("bus_a", [](engine::Scene&) {});
        engine::SceneManager::Register("bus_b", [](engine::Scene&) {});
        ASSERT_TRUE(engine::SceneManager::LoadScene("bus_a"));
    }
    void TearDown() override {
        // Ending the engine here lets the check below see the bus after the components are gone.
        // It also happens while the journal still exists, as members are destroyed in reverse
        // order and the journal would otherwise go first.
        services.reset();
        EXPECT_FALSE(Member::bus.HasBindings());
    }
    std::optional<engine::Engine> services;
    std::vector<std::string> journal;
};

TEST_F(EventBusSceneTest, AHandlerDestroyingTheNextHandlersObjectStopsItsCall) {
    engine::GameObject* victim = &engine::GameObject::Create("victim");
    engine::GameObject& killer = engine::GameObject::Create("killer");
    // Binding order follows the AddComponent calls and not the creation of the objects, so the
    // killer comes before the victim even though the victim was created first. The exchange sets
    // the captured pointer to null, so the second raise does not destroy the object again.
    killer.AddComponent<Member>("killer", [&victim] {
        if (victim)
            engine::GameObject::Destroy(*std::exchange(victim, nullptr));
    });
    victim->AddComponent<Member>("victim");
    engine::GameObject::Create("after").AddComponent<Member>("after");
    Member::bus.Raise();
    EXPECT_EQ(journal, (Journal{"killer", "after"}));
    engine::Loop::Run(1, 1.0f / 60.0f);  // the destroyed object is freed between frames
    journal.clear();
    Member::bus.Raise();
    EXPECT_EQ(journal, (Journal{"killer", "after"}));
}

// Loading a scene at once from inside a raise: the open scene's handlers later in the list are not called,
// and their objects stay in memory until the frame ends (the sanitizer build sees any touch of freed memory).
TEST_F(EventBusSceneTest, AHandlerLoadingASceneLeavesNoCallIntoTheOldScene) {
    engine::GameObject& keeper = engine::GameObject::Create("keeper");
    // The keeper has to survive the load, since its own handler is the one that starts it and is
    // still running when the scene changes.
    engine::GameObject::DontDestroyOnLoad(keeper);
    keeper.AddComponent<Member>("loader", [] { engine::SceneManager::LoadScene("bus_b"); });
    for (const char* name : {"old_1", "old_2"}) engine::GameObject::Create(name).AddComponent<Member>(name);
    Member::bus.Raise();
    EXPECT_EQ(journal, (Journal{"loader"}));
    EXPECT_EQ(engine::SceneManager::ActiveScene()->name(), "bus_b");
    // Only the keeper's binding is left. Those of old_1 and old_2 are already gone right after the
    // load, before the frame that frees their objects.
    EXPECT_EQ(Member::bus.BindingCount(), 1u);
    engine::Loop::Run(1, 1.0f / 60.0f);
    EXPECT_EQ(engine::GameObject::Find("old_1"), nullptr);
}

TEST_F(EventBusTest, ArgumentsReachTheHandler) {
    EventSlot<bool, int, TypeReward, int> pass;
    pass.Bind<&Listener::WithArgs>(&a);
    pass.RaiseIfBound(true, 12, TypeReward::car, 7);
    EXPECT_EQ(journal, (Journal{"a:1,12,car,7"}));
}

// Binding through a base pointer and a derived pointer names the same pair.
struct Base {
    int hits = 0;
    void Hit() { ++hits; }
};
// Gives Derived a second non-empty base, so that a Derived pointer and its Base pointer hold
// different addresses.
struct Pad {
    int pad = 0;
};
struct Derived : Pad, Base {};

TEST_F(EventBusTest, BindingThroughADerivedPointerEqualsTheBasePair) {
    Derived d;
    // The pointer has to be converted to Base before it is stored. If the Derived address were
    // kept, the Unbind below would find no equal pair.
    slot.Bind<&Base::Hit>(&d);
    slot.Unbind<&Base::Hit>(static_cast<Base*>(&d));
    EXPECT_FALSE(slot.HasBindings());
}

// Slots of their own, so that the bus's events stay untouched.
EventSlot<> ping;
// Listen takes the slots' addresses as template arguments, which requires objects with static
// storage, so they can't be members of the fixture.
EventSlot<int> count;

// A component that declares its handlers once and notes what reaches them, and when.
class Listening : public engine::Component {
public:
    // Declaring a handler here does not bind it yet; the binding follows when the component is
    // enabled.
    explicit Listening(std::vector<std::string>& journal) : journal_(journal) {
        Listen<&ping, &Listening::Ping>();
        Listen<&count, Listening, &Listening::Hear>();  // overloaded: the slot's type picks Hear(int)
    }
    // Raising from inside this step shows that the bindings are already in place when OnEnable
    // runs.
    void OnEnable() override {
        journal_.push_back("OnEnable");
        ping.RaiseIfBound();
    }
    // The bindings are still in place here and are removed only after OnDisable returns, so the
    // component hears this raise too.
    void OnDisable() override {
        journal_.push_back("OnDisable");
        ping.RaiseIfBound();
    }
    // Called from outside on a component that is already enabled, to show that a declaration is
    // not limited to the constructor.
    void ListenLate() { Listen<&count, &Listening::Late>(); }

private:
    void Ping() { journal_.push_back("ping"); }
    void Hear(int n) { journal_.push_back("count " + std::to_string(n)); }
    // Exists so that the name Hear alone is ambiguous; its text must never show up in a journal.
    void Hear() { journal_.push_back("unused"); }
    void Late(int n) { journal_.push_back("late " + std::to_string(n)); }
    // Held by reference and written to in OnDisable, so the vector must outlive the component.
    std::vector<std::string>& journal_;
};

class ListenTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // outlives the components the engine tears down
    engine::Engine services;
};

TEST_F(ListenTest, BoundOnceWhileEnabledWhicheverWayItIsSwitched) {
    engine::GameObject& parent = engine::GameObject::Create("parent");
    engine::GameObject& object = engine::GameObject::Create("object", &parent.transform());
    Listening& listening = object.AddComponent<Listening>(journal);
    // Reads both slots, so a step that switched only one of the two declared handlers would fail.
    const auto bound = [&] { return std::make_pair(ping.BindingCount(), count.BindingCount()); };
    using Counts = std::pair<size_t, size_t>;
    EXPECT_EQ(bound(), Counts(1, 1));

    struct Step {
        const char* what;
        std::function<void()> change;
        size_t expected;
    };
    // The steps run in order on the same objects, each starting from the state the one before
    // left. Repeating a switch must not change the count: a second binding on "component on again"
    // would show as 2.
    const std::vector<Step> steps{
        {"component off", [&] { listening.SetEnabled(false); }, 0},
        {"component off again", [&] { listening.SetEnabled(false); }, 0},
        {"component on", [&] { listening.SetEnabled(true); }, 1},
        {"component on again", [&] { listening.SetEnabled(true); }, 1},
        {"parent off", [&] { parent.SetActive(false); }, 0},
        {"component toggled while the parent is off",
         [&] {
             // The component ends up switched on, but the inactive parent keeps it unbound. Its
             // own setting is remembered, so the next step brings the count back to 1.
             listening.SetEnabled(false);
             listening.SetEnabled(true);
         },
         0},
        {"parent on", [&] { parent.SetActive(true); }, 1},
        {"destroyed", [&] { engine::GameObject::Destroy(listening); }, 0},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(bound(), Counts(step.expected, step.expected)) << step.what;
    }
}

TEST_F(ListenTest, HandlersHearTheirOwnEnableAndDisableSteps) {
    engine::GameObject& object = engine::GameObject::Create("object");
    Listening& listening = object.AddComponent<Listening>(journal);
    count.RaiseIfBound(7);
    listening.SetEnabled(false);
    count.RaiseIfBound(8);
    // The count of 8 is missing because it was raised after the component was disabled.
    EXPECT_EQ(journal, (Journal{"OnEnable", "ping", "count 7", "OnDisable", "ping"}));
}

TEST_F(ListenTest, DeclaredWhileEnabledBindsAtOnceAndAfterTheEarlierOnes) {
    engine::GameObject& object = engine::GameObject::Create("object");
    Listening& listening = object.AddComponent<Listening>(journal);
    // The component is enabled at this point, so the handler is bound at once, behind Hear.
    listening.ListenLate();
    journal.clear();
    count.RaiseIfBound(3);
    listening.SetEnabled(false);
    EXPECT_EQ(count.BindingCount(), 0u);
    listening.SetEnabled(true);
    count.RaiseIfBound(4);
    // Enabling again binds the declared handlers in the order of their declaration, so Hear still
    // comes before Late, although ListenLate was called only once.
    EXPECT_EQ(journal,
              (Journal{"count 3", "late 3", "OnDisable", "ping", "OnEnable", "ping", "count 4", "late 4"}));
}

TEST(GlobalEventTest, HasAllEventsWithTheirArgumentTypes) {
    EXPECT_EQ(GlobalEvent::kEventCount, 42);
    std::vector<std::string> names;
// Applied to each entry of the event list. It turns the name into a string and drops the argument
// types, so the names arrive in declaration order.
#define RUSHLANE_NAME(name, ...) names.push_back(#name);
    RUSHLANE_GLOBAL_EVENTS(RUSHLANE_NAME)
#undef RUSHLANE_NAME
    EXPECT_EQ(names.front(), "crash");
    // Together with the first and last names, this pins a position inside the list, so an entry
    // moved across it is noticed even if the total stays the same.
    EXPECT_EQ(names[32], "loadScene");
    EXPECT_EQ(names.back(), "addDailyReward");
    // Checked at compile time: an event whose argument types change stops the build here.
    static_assert(std::is_same_v<decltype(GlobalEvent::loadScene), EventSlot<Scene>>);
    static_assert(
        std::is_same_v<decltype(GlobalEvent::addPassReward), EventSlot<bool, int, TypeReward, int>>);
    static_assert(std::is_same_v<decltype(GlobalEvent::addDailyReward), EventSlot<int, int>>);
    static_assert(std::is_same_v<decltype(GlobalEvent::crash), EventSlot<>>);
}

TEST(SceneTest, TextsAndValues) {
    const std::vector<std::tuple<Scene, int, std::string>> table = {
        {Scene::not_, 0, "not"},          {Scene::start, 1, "start"}, {Scene::load, 2, "load"},
        {Scene::mainMenu, 3, "mainMenu"}, {Scene::lv_0, 4, "lv_0"},   {Scene::lv_1, 5, "lv_1"},
        {Scene::lv_2, 6, "lv_2"},         {Scene::lv_3, 7, "lv_3"},
    };
    // Each row goes both ways, from the scene to its number and text and from each of these back
    // to the scene.
    for (const auto& [scene, value, text] : table) {
        EXPECT_EQ(static_cast<int>(scene), value);
        EXPECT_EQ(SceneName(scene), text);
        EXPECT_EQ(SceneFromName(text), scene);
        EXPECT_EQ(SceneFromValue(value), scene);
    }
    // Takes the map number and not the enum value: map 2 is lv_2, whose value is 6.
    EXPECT_EQ(LevelOfMap(2), Scene::lv_2);
    EXPECT_EQ(SceneFromName("MainMenu"), std::nullopt);
    // The enumerator is spelled not_ but its text is "not", so the spelling used in code is not
    // accepted as a name.
    EXPECT_EQ(SceneFromName("not_"), std::nullopt);
    // The last scene, lv_3, has the value 7, so 8 is the first number past the end.
    EXPECT_EQ(SceneFromValue(8), std::nullopt);
    // A value outside the enum gives an empty text, not a failure.
    EXPECT_EQ(SceneName(static_cast<Scene>(-1)), "");
}

TEST(TypeRewardTest, ExactCaseSensitiveTexts) {
    EXPECT_EQ(TypeRewardFromName("coint"), TypeReward::coint);
    EXPECT_EQ(TypeRewardFromName("map"), TypeReward::map);
    EXPECT_EQ(TypeRewardFromName("car"), TypeReward::car);
    EXPECT_EQ(TypeRewardFromName("skin"), TypeReward::skin);
    EXPECT_EQ(static_cast<int>(TypeReward::skin), 3);
    // Names must match in full: a capital letter, a missing letter, a trailing space and an empty
    // text each give no value.
    for (const char* bad : {"Coint", "coin", "car ", ""})
        EXPECT_EQ(TypeRewardFromName(bad), std::nullopt) << bad;
    EXPECT_EQ(TypeRewardName(TypeReward::map), "map");
}

}  // namespace
}  // namespace game
