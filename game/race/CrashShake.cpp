#include "game/race/CrashShake.h"

#include "engine/vehicle/controls/PlayerCamera.h"
#include "game/core/GlobalEvent.h"
#include "game/race/standin/VehicleManager.h"

namespace game {

void CrashShake::OnEnable() { GlobalEvent::crash.Bind<&CrashShake::Crash>(this); }

void CrashShake::OnDisable() { GlobalEvent::crash.Unbind<&CrashShake::Crash>(this); }

void CrashShake::Crash() {
    if (shaken_) return;
    shaken_ = true;
    if (engine::PlayerCamera* camera = standin::VehicleManager::ActivePlayerCamera()) camera->Shake();
}

}  // namespace game
