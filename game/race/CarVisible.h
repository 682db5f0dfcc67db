#pragma once
/// Shows a car's model only while its object is seen by some camera.

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class CarVisible : public engine::Component {
public:
    engine::GameObject* carMesh = nullptr;  ///< editor data

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

}  // namespace game
