// The start scene (the persistent object and the launch list), the empty "load" scene, and stand-ins for the
// menu and the levels in builds that leave them out.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalSetting.h"
#include "game/core/Instance.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/NewGame.h"
#include "game/core/Save.h"
#include "game/core/Scene.h"
#include "game/core/StartScene.h"
#include "game/scenes/GameSetup.h"

#if RUSHLANE_HAS_GAME_SCENES_MENU
#include "game/scenes/menu/MainMenuScene.h"
#endif
#if RUSHLANE_HAS_GAME_SCENES_LEVELS
#include "game/scenes/levels/LevelScene.h"
#endif
#if RUSHLANE_HAS_GAME_RACE
#include "game/race/TaskCollector.h"
#endif

namespace game {

namespace {

using engine::GameObject;

void BuildStart(engine::Scene&) {
    // The catalogue is published when its component is created, before any start-up list runs.
    GameObject& catalogue = GameObject::Create("GlobalCarHandler");
    // Its list is the catalogue read from assets/cars.json at launch.
    catalogue.AddComponent<GlobalCarHandler>().carList_slot = GlobalCarHandler::carList;

    // The one object that lives for the whole launch.
    GameObject& global = GameObject::Create("Global");
    global.AddComponent<Instance>();
    GameObject& save = GameObject::Create("Save", &global.transform());
    save.AddComponent<Save>();
    GameObject& loader = GameObject::Create("LoadSceneHandler", &global.transform());
    LoadSceneHandler& loadSceneHandler = loader.AddComponent<LoadSceneHandler>();
#if RUSHLANE_HAS_GAME_SCENES_MENU
    BuildLoadingScreen(global, loadSceneHandler);
#else
    (void)loadSceneHandler;
#endif
#if RUSHLANE_HAS_GAME_RACE
    GameObject::Create("TaskCollector", &global.transform()).AddComponent<TaskCollector>();
#endif

    GameObject& setting = GameObject::Create("GlobalSetting");
    setting.AddComponent<GlobalSetting>();
    GameObject& newGame = GameObject::Create("NewGame");
    newGame.AddComponent<NewGame>();

    // The launch list: the record first, launch settings before first-run set-up, the hand-over last.
    GameObject& start = GameObject::Create("StartScene");
    StartScene& list = start.AddComponent<StartScene>();
    list.list_init = {&save, &setting, &newGame, &loader};
}

void BuildLoad(engine::Scene&) {}

#if !RUSHLANE_HAS_GAME_SCENES_MENU
void BuildPlaceholderMenu(engine::Scene&) {
    GameObject& start = GameObject::Create("StartScene");
    start.AddComponent<StartScene>();
}
#endif

#if !RUSHLANE_HAS_GAME_SCENES_LEVELS
void BuildPlaceholderLevel(engine::Scene&) {
    GameObject& start = GameObject::Create("StartScene");
    start.AddComponent<StartScene>();
}
#endif

}  // namespace

void RegisterScenes() {
    engine::SceneManager::Register(std::string(SceneName(Scene::start)), BuildStart);
    engine::SceneManager::Register(std::string(SceneName(Scene::load)), BuildLoad);
#if RUSHLANE_HAS_GAME_SCENES_MENU
    engine::SceneManager::Register(std::string(SceneName(Scene::mainMenu)), BuildMainMenu);
#else
    engine::SceneManager::Register(std::string(SceneName(Scene::mainMenu)), BuildPlaceholderMenu);
#endif
    for (int map = 0; map < 4; ++map) {
#if RUSHLANE_HAS_GAME_SCENES_LEVELS
        engine::SceneManager::Register(std::string(SceneName(LevelOfMap(map))),
                                       [map](engine::Scene& scene) { BuildLevel(scene, map); });
#else
        engine::SceneManager::Register(std::string(SceneName(LevelOfMap(map))), BuildPlaceholderLevel);
#endif
    }
}

}  // namespace game
