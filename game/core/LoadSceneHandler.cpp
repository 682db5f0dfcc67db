/*
 * Carries a scene change from request to arrival in one coroutine. StartLoad records the target in
 * `loadScene`, shows the panel and starts ILoad, which requests the intermediate scene and then
 * the target, feeds the target's progress to the bar and calls EndLoad when it is done. Both ILoad
 * and EndLoad read `loadScene` again, so it must not change during a load; the check at the top of
 * StartLoad keeps a second request from doing that.
 */
#include "game/core/LoadSceneHandler.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/core/GlobalEvent.h"
#include "game/core/SliderImage.h"

namespace game {

void LoadSceneHandler::Init() {
    StartLoad(Scene::mainMenu);
}

LoadSceneHandler::LoadSceneHandler() {
    Listen<&GlobalEvent::loadScene, &LoadSceneHandler::StartLoad>();
}

void LoadSceneHandler::StartLoad(Scene scene) {
    // One load at a time: a second routine would queue a second pair of loads that nothing ends, leaving the
    // game in a scene the bus was never told about.
    if (IsRunning("ILoad")) {
        engine::Log::Info("LoadSceneHandler: " + std::string(SceneName(scene)) +
                          " asked for during a load, ignored");
        return;
    }
    loadScene = scene;
    if (loadPanel)
        loadPanel->SetActive(true);
    if (slider)
        slider->NewValue(0.0f, 1.0f);
    if (!background.empty())
        backgroundIndex = engine::Random::Range(0, static_cast<int>(background.size()));
    StartCoroutine("ILoad", ILoad());
}

engine::Routine LoadSceneHandler::ILoad() {
    loadOperation_ = engine::SceneManager::LoadSceneAsync(SceneName(Scene::load));
    co_await engine::NextFrame{};
    // The target is requested one frame later, without checking whether the first operation has
    // finished.
    sceneOperation_ = engine::SceneManager::LoadSceneAsync(SceneName(loadScene));
    co_await engine::WaitForSeconds{kStepSeconds};
    // This copy shares ownership, so the operation outlives the loop even if the member is
    // reassigned.
    const std::shared_ptr<engine::AsyncOperation> target = sceneOperation_;
    for (;;) {
        // The bar is updated before the test, so it also receives the progress of the finished
        // load.
        if (slider)
            slider->NewValue(target->progress, 1.0f);
        if (target->isDone) {
            EndLoad();
            co_return;
        }
        co_await engine::WaitForSeconds{kStepSeconds};
    }
}

void LoadSceneHandler::EndLoad() {
    // The routine is stopped before the events go out, so a handler asking for another scene
    // should not be refused as if this load were still running.
    StopCoroutine("ILoad");
    if (loadPanel)
        loadPanel->SetActive(false);
    if (anim)
        anim->SetActive(true);
    animState = "EndLoad";
    // The overlay hides half a second later, while the event below is raised at once.
    Invoke("CloseAnima", kCloseAnimaSeconds, [this] { CloseAnima(); });
    if (loadScene == Scene::mainMenu)
        GlobalEvent::openMainScene.RaiseIfBound();
    else
        GlobalEvent::openGameScene.RaiseIfBound();
}

void LoadSceneHandler::CloseAnima() {
    if (anim)
        anim->SetActive(false);
}

}  // namespace game
