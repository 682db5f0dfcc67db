/*
 * Answers the crash event; the flag is set before the camera lookup, so a first crash without a
 * player camera still uses up the shake.
 */
#include "game/race/CrashShake.h"

#include "engine/vehicle/PlayerCamera.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"

namespace game {

CrashShake::CrashShake() {
    Listen<&GlobalEvent::crash, &CrashShake::Crash>();
}

void CrashShake::Crash() {
    if (shaken_)
        return;
    shaken_ = true;
    if (engine::PlayerCamera* camera = engine::VehicleManager::ActivePlayerCamera())
        camera->Shake();
}

}  // namespace game
