/*
 * Runs the start-up components against overridden device facts and checks the save, localization
 * table and vehicle settings they leave behind. Most tests call Launch, which drives GlobalSetting
 * and NewGame directly on a fresh object; the later ones go through registered scenes,
 * StartScene's list and the frame loop. All of this works on static state such as Save::save,
 * SystemInfo and GlobalEvent, so a test puts the fields it depends on in place before launching.
 * Two small probe components make initialisation order and the fate of a duplicate persistent
 * object visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/LocalizationTable.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/GlobalSetting.h"
#include "game/core/Initialization.h"
#include "game/core/Instance.h"
#include "game/core/NewGame.h"
#include "game/core/Save.h"
#include "game/core/StartScene.h"
#include "tests/game/core/GameCoreFixture.h"

namespace game {
namespace {

class StartUpTest : public testing::GameCoreTest {
protected:
    void SetUp() override {
        // The base set-up comes first, then the catalogue: the fixture on its own starts with no
        // cars, and NewCar copies prices and stats from the loaded entries.
        GameCoreTest::SetUp();
        LoadShippedCatalogue();
    }
    // GlobalSetting then NewGame, as the start list runs them.
    void Launch(const char* language, int memoryMb) {
        // Both overrides must be in place before any Init, because the first-launch language and
        // graphics level are derived from them.
        engine::SystemInfo::OverrideLanguage(language);
        engine::SystemInfo::OverrideMemoryMb(memoryMb);
        // Every call creates another object named "start" and calls Init by hand, so no frame has
        // to pass and the effects can be checked as soon as Launch returns.
        auto& object = engine::GameObject::Create("start");
        object.AddComponent<GlobalSetting>().Init();
        object.AddComponent<NewGame>().Init();
    }
};

TEST_F(StartUpTest, FirstLaunchSetsTheStartingState) {
    // 2999 MB sits one below the step to the top graphics level, so level 1 is expected here; 3000
    // would give 2.
    Launch("Russian", 2999);
    const Save_json& s = Save::save;
    EXPECT_EQ(s.language, 0);
    EXPECT_EQ(engine::LocalizationTable::language(), "Russian");
    EXPECT_GT(engine::LocalizationTable::keyCount(), 0u);
    EXPECT_EQ(s.graphics, 1);
    EXPECT_EQ(s.controlCar, 3);
    // The vehicle package itself is told: touch controls on, its sounds through the effects group.
    EXPECT_EQ(engine::VehicleManager::mobileControlType(), engine::MobileControlType::Buttons);
    EXPECT_TRUE(engine::VehicleManager::mobileControls());
    EXPECT_EQ(engine::VehicleManager::mixerGroup(), "Sound");
    EXPECT_EQ(s.camera, 1);
    EXPECT_TRUE(s.newGame);
    EXPECT_EQ(s.sound, 0.0f);
    EXPECT_EQ(s.music, -10.0f);
    // The braces set only the first element and leave the rest false, so this expects one true
    // followed by six false. The buyMap check below likewise expects map 0 alone to be owned.
    EXPECT_EQ(s.takeDailyReward, (std::array<bool, 7>{true}));
    EXPECT_EQ(s.buyMap, (std::array<bool, 4>{true}));
    ASSERT_EQ(s.cars.size(), 1u);
    EXPECT_EQ(s.cars[0].id, 0);
    EXPECT_EQ(s.task.size(), 8u);
    EXPECT_EQ(s.coint, 0);
    EXPECT_EQ(s.choseCar, 0);
    EXPECT_EQ(s.dateTimeReward, "");
}

TEST_F(StartUpTest, FirstLaunchDefaultsFollowTheDevice) {
    struct Row {
        const char* language;
        int memoryMb;
        int expectedLanguage;
        const char* tableLanguage;
        int expectedGraphics;
    };
    // The memory values sit on both sides of each step: 1999 gives level 0, 2000 and 2999 give 1,
    // 3000 gives 2. Language names are matched exactly, so "russian" in lower case falls to
    // English just as German and Unknown do.
    const std::vector<Row> table = {
        {"Russian", 3000, 0, "Russian", 2}, {"English", 2999, 1, "English", 1},
        {"German", 2000, 1, "English", 1},  {"Unknown", 1999, 1, "English", 0},
        {"russian", 8000, 1, "English", 2},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.memoryMb));
        // Clearing the save also clears newGame, which makes each row a first launch. Without it
        // the second row would keep language 0 and graphics 2 from the first.
        Save::save = Save_json{};
        Launch(row.language, row.memoryMb);
        EXPECT_EQ(Save::save.language, row.expectedLanguage);
        EXPECT_EQ(engine::LocalizationTable::language(), row.tableLanguage);
        EXPECT_EQ(Save::save.graphics, row.expectedGraphics);
    }
}

TEST_F(StartUpTest, SecondLaunchKeepsTheStoredSettings) {
    Save_json& s = Save::save;
    // True means a launch has already happened, so the defaults must not be applied. The values
    // below differ from what a Russian device with 4000 MB would get (language 0, control 3,
    // camera 1, graphics 2), so an overwrite would show.
    s.newGame = true;
    s.language = 1;
    s.controlCar = 1;
    s.camera = 2;
    s.graphics = 0;
    s.music = -30.0f;
    s.cars.push_back(GlobalCarHandler::NewCar(4));
    s.task.assign(8, TaskSave{2, 77});
    Launch("Russian", 4000);
    EXPECT_EQ(s.language, 1);
    // The stored index is still pushed into the table: 1 selects English although the device
    // reports Russian.
    EXPECT_EQ(engine::LocalizationTable::language(), "English");
    EXPECT_EQ(s.controlCar, 1);
    EXPECT_EQ(s.camera, 2);
    EXPECT_EQ(s.graphics, 0);
    EXPECT_EQ(s.music, -30.0f);
    // The stored control also reaches the vehicle package on a later launch: 1 maps to Tilt, where
    // the first-launch value 3 maps to Buttons.
    EXPECT_EQ(engine::VehicleManager::mobileControlType(), engine::MobileControlType::Tilt);
    EXPECT_TRUE(engine::VehicleManager::mobileControls());
    ASSERT_EQ(s.cars.size(), 1u);
    EXPECT_EQ(s.cars[0].id, 4);
    EXPECT_EQ(s.task[7].progress, 77);
}

TEST_F(StartUpTest, TaskListIsFilledOnlyWhenEmpty) {
    // An already launched save without tasks: the list is filled, yet no starting car is given.
    Save::save.newGame = true;
    Launch("English", 4000);
    EXPECT_EQ(Save::save.task.size(), 8u);
    EXPECT_TRUE(Save::save.cars.empty()) << "not a first launch";

    // A refilled list would have eight entries as well, so the size alone cannot tell; the lv
    // check looks at the content.
    Save::save.task.assign(8, TaskSave{1, 5});
    Launch("English", 4000);
    EXPECT_EQ(Save::save.task.size(), 8u);
    EXPECT_EQ(Save::save.task[0].lv, 1);
}

TEST_F(StartUpTest, LanguageOutsideTheTwoLeavesTheTable) {
    Save::save.newGame = true;
    Save::save.language = 5;
    // The table starts on Russian while the device says English, so a fallback to the device or to
    // index 1 would change it.
    engine::LocalizationTable::SetLanguage("Russian");
    Launch("English", 4000);
    EXPECT_EQ(engine::LocalizationTable::language(), "Russian");
}

TEST_F(StartUpTest, LaunchListSetsUpWithoutWritingAndHandsOverToTheMenu) {
    engine::SystemInfo::OverrideLanguage("English");
    engine::SystemInfo::OverrideMemoryMb(2500);
    engine::SceneManager::Register("start", [](engine::Scene&) {
        auto& global = engine::GameObject::Create("Global");
        global.AddComponent<Instance>();
        auto& save = engine::GameObject::Create("Save", &global.transform());
        // Save and the loader hang under Global, so they move along when Instance takes that
        // object into the persistent scene.
        save.AddComponent<Save>();
        auto& loader = engine::GameObject::Create("LoadSceneHandler", &global.transform());
        loader.AddComponent<LoadSceneHandler>();
        auto& setting = engine::GameObject::Create("GlobalSetting");
        setting.AddComponent<GlobalSetting>();
        auto& newGame = engine::GameObject::Create("NewGame");
        newGame.AddComponent<NewGame>();
        // The order matters: the save comes before the settings that read it, and the loader comes
        // last because it leaves this scene.
        engine::GameObject::Create("StartScene").AddComponent<StartScene>().list_init = {&save, &setting,
                                                                                         &newGame, &loader};
    });
    engine::SceneManager::Register("load", [](engine::Scene&) {});
    engine::SceneManager::Register("mainMenu", [](engine::Scene&) {});
    int opened = 0;
    struct Opened {
        int* count;
        void OpenMainScene() { ++*count; }
    } listener{&opened};
    GlobalEvent::openMainScene.Bind<&Opened::OpenMainScene>(&listener);

    ASSERT_TRUE(engine::SceneManager::LoadScene("start"));
    // The handover needs several frames, so the loop runs one at a time and stops at the event, or
    // after 30 frames (half a second) if it never comes.
    for (int frame = 0; frame < 30 && opened == 0; ++frame) engine::Loop::Run(1, 1.0f / 60.0f);
    // The bus was given the address of a local, so the binding has to end before this function
    // returns.
    GlobalEvent::openMainScene.Unbind<&Opened::OpenMainScene>(&listener);

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(engine::SceneManager::ActiveScene()->name(), "mainMenu");
    EXPECT_TRUE(Save::save.newGame);
    EXPECT_EQ(Save::save.language, 1);
    EXPECT_EQ(Save::save.graphics, 1);
    EXPECT_EQ(Save::save.cars.size(), 1u);
    // Nothing of the start-up writes: the first trigger in the menu does.
    EXPECT_FALSE(engine::Storage::Exists(Save::FilePath()));
    EXPECT_FALSE(engine::Prefs::HasKey("Save"));
    ASSERT_NE(engine::GameObject::Find("Global"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Global")->scene(), &engine::SceneManager::PersistentScene());
}

// Journals its Init into a shared list.
class InitProbe : public engine::Component, public Initialization {
public:
    // The journal is held by reference and must still be alive whenever Init runs.
    InitProbe(std::vector<std::string>& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    void Init() override { journal_.push_back(name_); }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

TEST_F(StartUpTest, StartSceneInitialisesItsListInOrderOnItsFirstFrame) {
    std::vector<std::string> journal;
    auto& a = engine::GameObject::Create("a");
    a.AddComponent<InitProbe>(journal, "a");
    auto& b = engine::GameObject::Create("b");
    b.AddComponent<InitProbe>(journal, "b");
    auto& plain = engine::GameObject::Create("plain");
    auto& start = engine::GameObject::Create("start");
    // Covers a null entry, an object without an Initialization and a repeated one: null is
    // skipped, plain is logged, and b runs twice, giving b, a, b.
    start.AddComponent<StartScene>().list_init = {&b, nullptr, &plain, &a, &b};
    EXPECT_TRUE(journal.empty()) << "nothing before the scene starts";

    engine::Loop::Run(1, 1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_TRUE(LogContains("plain has nothing to initialise"));
    engine::Loop::Run(3, 1.0f / 60.0f);
    EXPECT_EQ(journal.size(), 3u) << "once per scene start";
}

// A component that binds to the bus when enabled, to show whether a copy took part.
class BusProbe : public engine::Component {
public:
    // Static, so it also counts probes whose object is already gone; it outlives a test and must
    // be zeroed first.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { GlobalEvent::crash.Bind<&BusProbe::Crash>(this); }
    void OnDisable() override { GlobalEvent::crash.Unbind<&BusProbe::Crash>(this); }
    void Crash() {}
};

TEST_F(StartUpTest, SecondPersistentCopyRemovesItselfBeforeTakingPart) {
    BusProbe::awakes = 0;
    auto build = [](engine::Scene&) {
        auto& persistent = engine::GameObject::Create("persistent");
        // Instance is added ahead of the others, and both scenes use this builder, so loading
        // "level" produces a second "persistent" object.
        persistent.AddComponent<Instance>();
        persistent.AddComponent<Save>();
        persistent.AddComponent<BusProbe>();
    };
    engine::SceneManager::Register("start", build);
    engine::SceneManager::Register("level", build);

    ASSERT_TRUE(engine::SceneManager::LoadScene("start"));
    Instance* first = Instance::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().scene(), &engine::SceneManager::PersistentScene());
    EXPECT_EQ(BusProbe::awakes, 1);
    EXPECT_EQ(GlobalEvent::crash.BindingCount(), 1u);
    // The test binds nothing to newCoint itself, so this one binding comes from the built
    // components and would become two if the copy took part.
    EXPECT_EQ(GlobalEvent::newCoint.BindingCount(), 1u);

    engine::SceneManager::LoadSceneAsync("level");
    engine::Loop::Run(3, 1.0f / 60.0f);
    EXPECT_EQ(Instance::instance, first);
    EXPECT_EQ(BusProbe::awakes, 1) << "the copy's other components never woke";
    EXPECT_EQ(GlobalEvent::crash.BindingCount(), 1u);
    EXPECT_EQ(GlobalEvent::newCoint.BindingCount(), 1u);
    EXPECT_EQ(engine::GameObject::Find("persistent"), &first->gameObject());
}

}  // namespace
}  // namespace game
