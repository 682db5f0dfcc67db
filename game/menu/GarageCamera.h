#pragma once
/// Turns the car on the garage's stand: a drag over the component's screen area (mouse or touch), or a
/// controller's right stick, turns `rot_obj` about the vertical axis by the look action's x × `speed` ×
/// the frame time. Movements with a squared length under 0.01 are ignored.

#include "engine/core/Component.h"
#include "engine/input/LookAction.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Transform;
}

namespace game {

class GarageCamera : public engine::Component, public engine::PointerHandler {
public:
    engine::Transform* rot_obj = nullptr;  ///< the object the drag turns (editor data)
    float targetYaw = -150.0f;             ///< the turn, degrees
    float speed = 10.0f;                   ///< degrees per unit of drag per second

    void OnEnable() override { look.Enable(); }
    void OnDisable() override { look.Disable(); }
    /// The right stick turns the model while no drag is under way.
    void Update() override;

    unsigned pointerEvents() const override { return kDrag; }
    bool dragsAtOnce() const override { return true; }
    void OnDrag(engine::PointerEventData&) override { Turn(); }

private:
    void Turn();

    engine::LookAction look;  // its own set, switched with the component
};

}  // namespace game
