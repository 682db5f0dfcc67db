#pragma once
/// Swaps a wheel for its blurred double as the speed value rises: the blur fades in from 0 to 20 and smears
/// more up to 120; above 20 the sharp wheel is hidden. The blurred wheel's renderer has two or more
/// materials: its first (the wheel itself) is made see-through when the scene starts, its second (shared by
/// the blurred wheels) carries "_Transparency" and "_BlurLevel".

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

class WheelBlurringController : public engine::Component {
public:
    engine::GameObject* regularWheel = nullptr;  ///< editor reference
    engine::GameObject* blurredWheel = nullptr;  ///< editor reference
    float currentSpeed = 0.0f;                   ///< the speed value driving the effect

    static float Transparency(float speed);
    static float BlurLevel(float speed);

    void Start() override;
    void Update() override;

private:
    engine::MeshRenderer* blurredRenderer_ = nullptr;
};

/// Raises its object's wheel blur speed by 4 a second, between 0 and 250.
class IncreaseSpeedValue : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    WheelBlurringController* controller_ = nullptr;
};

}  // namespace game
