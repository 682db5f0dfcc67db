#include "game/race/DeadZone.h"

#include "game/core/GlobalEvent.h"

namespace game {

void DeadZone::OnTriggerEnter(engine::Collider&) {
    GlobalEvent::crash.RaiseIfBound();
}

}  // namespace game
