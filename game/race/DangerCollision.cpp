/*
 * Turns trigger entries by objects that carry an AICar into near-miss events; the crash event sets
 * the flag that mutes them from then on.
 */
#include "game/race/DangerCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GlobalEvent.h"
#include "game/race/AICar.h"

namespace game {

DangerCollision::DangerCollision() {
    Listen<&GlobalEvent::crash, &DangerCollision::Crash>();
}

void DangerCollision::OnTriggerEnter(engine::Collider& other) {
    if (crash)
        return;
    if (other.gameObject().GetComponent<AICar>())
        GlobalEvent::dangerCollision.RaiseIfBound();
}

}  // namespace game
