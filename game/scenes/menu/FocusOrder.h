#pragma once
/// Where the keyboard and controller focus starts on each screen, and where the arrows drive instead: set on
/// a built canvas by the names of its controls, apart from the screens' layout.

namespace engine {
class GameObject;
}

namespace game {

/// The main menu: the first control of the rules, the language panel (the language in use), the main page,
/// the settings, the garage, the map choice and the overlays.
void SetMenuFocus(engine::GameObject& canvas);
/// The driving display: the arrows steer over the driving buttons (Tab reaches them); the pause panel, its
/// confirmations and the end panel start on their safe or main action.
void SetDrivingFocus(engine::GameObject& canvas);

}  // namespace game
