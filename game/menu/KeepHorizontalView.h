#pragma once
/// Keeps the camera on the same object showing at least the width of view it has on a `referenceAspect`
/// screen: on a squarer screen (4:3) the vertical field of view opens up so that what stands between the
/// menu's side panels at 16:9 stays between them; on a wider screen (21:9) the vertical field is kept and
/// the sides show more.

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

class KeepHorizontalView : public engine::Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees, on screens at least as wide as the reference
    float referenceAspect = 16.0f / 9.0f;  ///< width over height the menus are laid out for

    /// The vertical field of view for a screen of `aspect` (width over height).
    float FieldOfViewFor(float aspect) const;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Camera* camera_ = nullptr;
};

}  // namespace game
