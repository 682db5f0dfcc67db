#pragma once
/// One per scene: when the scene starts, calls Init() on each listed object's Initialization component, in
/// list order, within one frame.

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class StartScene : public engine::Component {
public:
    /// Objects to initialise, in order (editor data). Each carries one Initialization component.
    std::vector<engine::GameObject*> list_init;

    void Start() override;
};

}  // namespace game
