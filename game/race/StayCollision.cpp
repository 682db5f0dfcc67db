/*
 * Counts contact-stay reports against traffic and obstacles and raises the crash event once the
 * count passes its limit.
 */
#include "game/race/StayCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "game/core/GlobalEvent.h"
#include "game/race/CrashCollision.h"

namespace game {

StayCollision::StayCollision() {
    Listen<&GlobalEvent::crash, &StayCollision::Crash>();
}

void StayCollision::OnCollisionStay(engine::Collision& collision) {
    if (crash || !collision.gameObject)
        return;
    const int layer = collision.gameObject->layer();
    if (layer != CrashCollision::kTrafficLayer && layer != CrashCollision::kObstacleLayer)
        return;
    // The raised event also reaches this component's own Crash, which sets the guard and stops
    // further counting.
    if (++timer > kMaxStayReports)
        GlobalEvent::crash.RaiseIfBound();
}

void StayCollision::OnCollisionExit(engine::Collision&) {
    timer = 0;
}

}  // namespace game
