#include "game/race/CrashCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GlobalEvent.h"

namespace game {

void CrashCollision::OnEnable() {
    GlobalEvent::crash.Bind<&CrashCollision::Crash>(this);
}

void CrashCollision::OnDisable() {
    GlobalEvent::crash.Unbind<&CrashCollision::Crash>(this);
}

void CrashCollision::OnTriggerEnter(engine::Collider& other) {
    if (crash)
        return;
    const int layer = other.gameObject().layer();
    if (layer == kTrafficLayer || layer == kObstacleLayer)
        GlobalEvent::crash.RaiseIfBound();
}

}  // namespace game
