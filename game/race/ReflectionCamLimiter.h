#pragma once
/// Renders its object's camera at a capped rate: the repeating call "Render" switches the camera on, and once
/// it has drawn a frame it switches itself off again. The level's reflection camera uses it to refresh the
/// cars' reflection cube a few times a second instead of every frame.

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

class ReflectionCamLimiter : public engine::Component {
public:
    float FPS = 5.0f;  ///< renders per second

    void Start() override;
    void OnDestroy() override;
    /// The repeating call: lets the camera draw its next frame.
    void Render();

private:
    engine::Camera* camera_ = nullptr;
    int postRender_ = 0;
};

}  // namespace game
