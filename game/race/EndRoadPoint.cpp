#include "game/race/EndRoadPoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GlobalEvent.h"

namespace game {

void EndRoadPoint::OnTriggerEnter(engine::Collider& other) {
    // Only the car body itself: traffic has no controller, and the player's sensors sit on child objects.
    if (!other.gameObject().GetComponent<engine::VehicleController>())
        return;
    GlobalEvent::endRoadPoint.RaiseIfBound(n);
}

}  // namespace game
