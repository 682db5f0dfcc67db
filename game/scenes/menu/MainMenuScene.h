#pragma once
/// The main menu scene and the loading screen that the loader keeps across every scene change.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class LoadSceneHandler;

/// Builds "mainMenu": the 3-D backdrop, the menu canvas with every panel, overlay and control, and its
/// start-up list.
void BuildMainMenu(engine::Scene& scene);

/// Builds the loading screen beside the persistent object (a root canvas "LoadingCanvas" that survives every
/// load) and gives `handler` its panel, five backgrounds, bar and closing overlay (animation state "EndLoad",
/// 0.5 s).
void BuildLoadingScreen(engine::GameObject& persistentRoot, LoadSceneHandler& handler);

}  // namespace game
