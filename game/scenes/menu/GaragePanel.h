#pragma once
/// The garage panel of the main menu, wired to the studio's stand and turntable.

namespace engine {
class GameObject;
}

namespace game {

class Garage;
class MenuPanel;
struct MenuBackdrop;

/// Builds the garage panel (hidden by the menu until opened) on `canvas`; its model stands on the backdrop's
/// car stand and its drag turns the turntable.
Garage& BuildGaragePanel(engine::GameObject& canvas, MenuPanel& menu, const MenuBackdrop& backdrop);

}  // namespace game
