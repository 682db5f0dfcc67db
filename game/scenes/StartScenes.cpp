// The start scene (the persistent object and the launch list), the empty "load" scene, and the registry of
// every scene by its name.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/audio/GameAudio.h"
#include "game/audio/GlobalAudioHandler.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalSetting.h"
#include "game/core/Instance.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/NewGame.h"
#include "game/core/PassRewardList_Excel.h"
#include "game/core/Save.h"
#include "game/core/Scene.h"
#include "game/core/StartScene.h"
#include "game/race/ShowFPS.h"
#include "game/scenes/ConnectBanner.h"
#include "game/scenes/GameSetup.h"

#include "game/race/TaskCollector.h"
#include "game/scenes/levels/LevelScene.h"
#include "game/scenes/menu/MainMenuScene.h"
#include "game/services/ADS.h"
#include "game/services/AdVideo.h"
#include "game/services/AnalyticsEvent.h"
#include "game/services/CheckConnect.h"
#include "game/services/ErrorListener.h"
#include "game/services/PushNotifications.h"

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
    BuildLoadingScreen(global, loadSceneHandler);
    GameObject::Create("TaskCollector", &global.transform()).AddComponent<TaskCollector>().passReward_list =
        &PassRewardList_Excel::Table();
    GlobalAudioHandler& audio = BuildGlobalAudio(global);
    GameObject::Create("ShowFPS", &global.transform()).AddComponent<ShowFPS>();
    // The rewarded video is drawn over every scene and drives the ad service each frame.
    GameObject::Create("AdVideo", &global.transform()).AddComponent<AdVideo>();
    GameObject::Create("AnalyticsEvent", &global.transform()).AddComponent<AnalyticsEvent>();
    CheckConnect& checkConnect = BuildCheckConnect(global);
    // Reminders hear the application leave and come back in every scene.
    GameObject& reminders = GameObject::Create("PushNotifications", &global.transform());
    reminders.AddComponent<PushNotifications>();
    // Hears the log from the first frame; messages before its Init are mailed once it has read the settings.
    GameObject& errorListener = GameObject::Create("ErrorListener", &global.transform());
    errorListener.AddComponent<ErrorListener>();

    GameObject& adsSetting = GameObject::Create("ADS_Setting");
    adsSetting.AddComponent<ADS_Setting>();

    GameObject& setting = GameObject::Create("GlobalSetting");
    setting.AddComponent<GlobalSetting>();
    GameObject& newGame = GameObject::Create("NewGame");
    newGame.AddComponent<NewGame>();

    // The launch list: the record first, launch settings before first-run set-up, then the menu music, the
    // ad service's settings, the connectivity check, the reminders and the error reports, the hand-over last.
    GameObject& start = GameObject::Create("StartScene");
    StartScene& list = start.AddComponent<StartScene>();
    list.list_init = {
        &save,      &setting,       &newGame, &audio.gameObject(), &adsSetting, &checkConnect.gameObject(),
        &reminders, &errorListener, &loader};
}

void BuildLoad(engine::Scene&) {}

}  // namespace

void RegisterScenes() {
    engine::SceneManager::Register(std::string(SceneName(Scene::start)), BuildStart);
    engine::SceneManager::Register(std::string(SceneName(Scene::load)), BuildLoad);
    engine::SceneManager::Register(std::string(SceneName(Scene::mainMenu)), BuildMainMenu);
    for (int map = 0; map < 4; ++map) {
        engine::SceneManager::Register(std::string(SceneName(LevelOfMap(map))),
                                       [map](engine::Scene& scene) { BuildLevel(scene, map); });
    }
}

}  // namespace game
