/*
 * Raises the crash event from a trigger contact and listens to it as well, so a crash raised
 * elsewhere, as by DeadZone, also silences this trigger.
 */
#include "game/race/CrashCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GlobalEvent.h"

namespace game {

CrashCollision::CrashCollision() {
    Listen<&GlobalEvent::crash, &CrashCollision::Crash>();
}

void CrashCollision::OnTriggerEnter(engine::Collider& other) {
    if (crash)
        return;
    const int layer = other.gameObject().layer();
    if (layer == kTrafficLayer || layer == kObstacleLayer)
        GlobalEvent::crash.RaiseIfBound();
}

}  // namespace game
