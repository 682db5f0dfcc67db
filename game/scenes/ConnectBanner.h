#pragma once
/// The connectivity check on the object that lives for the whole launch, with its no-connection banner: a
/// small strip at the top of the screen, over every scene and the loading screen, that never takes a touch.

namespace engine {
class GameObject;
}

namespace game {

class CheckConnect;

/// Adds `CheckConnect` under `persistentRoot` and builds its banner (hidden) as a root canvas of its own
/// that survives every load. The caller puts the component in the launch list.
CheckConnect& BuildCheckConnect(engine::GameObject& persistentRoot);

}  // namespace game
