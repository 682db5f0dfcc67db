#pragma once
/// Shows the driver's hand only in the first-person view.

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class ShowHand : public engine::Component {
public:
    engine::GameObject* hand = nullptr;  ///< editor reference

    ShowHand();  ///< listens to its events while enabled
    void CheckHand();
};

}  // namespace game
