#pragma once
/// Every scene change: covers the screen with the loading panel on a random background, passes through "load"
/// to the target scene while the bar fills, then uncovers with the closing animation and raises
/// `openMainScene` or `openGameScene`. Sits on the persistent object so its routine crosses the change.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/Initialization.h"
#include "game/core/Scene.h"

namespace engine {
class GameObject;
struct AsyncOperation;
}  // namespace engine

namespace game {

class SliderImage;

class LoadSceneHandler : public engine::Component, public Initialization {
public:
    /// The scene being loaded, and after the load the scene that is open.
    static inline Scene loadScene = Scene::not_;
    static Scene GetScene() { return loadScene; }

    // Editor references.
    engine::GameObject* loadPanel = nullptr;       ///< the loading screen
    engine::GameObject* background_img = nullptr;  ///< the loading screen's background image
    std::vector<std::string> background;           ///< the background pictures, one picked per load
    engine::GameObject* anim = nullptr;            ///< overlay object that plays the closing animation
    SliderImage* slider = nullptr;                 ///< the loading bar

    /// Index into `background` of the picture shown (-1 before the first load).
    int backgroundIndex = -1;
    /// Last animation state played on the overlay ("EndLoad").
    std::string animState;

    /// Loads the main menu (the start scene's last step).
    void Init() override;
    LoadSceneHandler();  ///< StartLoad listens to `loadScene` while enabled

    /// Covers the screen and starts the routine "ILoad" towards `scene`; ignored while a load is under way.
    void StartLoad(Scene scene);
    /// Stops "ILoad", hides the panel, plays the closing animation and tells the bus which kind of scene
    /// opened.
    void EndLoad();

    /// Seconds the overlay stays up after the panel hides.
    static constexpr float kCloseAnimaSeconds = 0.5f;
    /// Polling step of the routine.
    static constexpr float kStepSeconds = 0.01f;

private:
    engine::Routine ILoad();
    void CloseAnima();

    std::shared_ptr<engine::AsyncOperation> loadOperation_;   // the "load" scene
    std::shared_ptr<engine::AsyncOperation> sceneOperation_;  // the target scene
};

}  // namespace game
