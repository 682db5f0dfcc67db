#include "game/race/CrashShake.h"

#include "engine/vehicle/PlayerCamera.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"

namespace game {

void CrashShake::OnEnable() {
    GlobalEvent::crash.Bind<&CrashShake::Crash>(this);
}

void CrashShake::OnDisable() {
    GlobalEvent::crash.Unbind<&CrashShake::Crash>(this);
}

void CrashShake::Crash() {
    if (shaken_)
        return;
    shaken_ = true;
    if (engine::PlayerCamera* camera = engine::VehicleManager::ActivePlayerCamera())
        camera->Shake();
}

}  // namespace game
