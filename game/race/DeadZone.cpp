#include "game/race/DeadZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GlobalEvent.h"
#include "game/race/CrashCollision.h"

namespace game {

void DeadZone::OnTriggerEnter(engine::Collider& other) {
    // Bodies and the crash trigger end the run; the near-miss trigger, wider than the car, reaches the
    // barrier's strip from an outer lane's centre and must not.
    if (other.isTrigger() && !other.gameObject().GetComponent<CrashCollision>())
        return;
    GlobalEvent::crash.RaiseIfBound();
}

}  // namespace game
