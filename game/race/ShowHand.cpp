#include "game/race/ShowHand.h"

#include "engine/core/GameObject.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

void ShowHand::OnEnable() {
    GlobalEvent::switchCamera.Bind<&ShowHand::CheckHand>(this);
}

void ShowHand::OnDisable() {
    GlobalEvent::switchCamera.Unbind<&ShowHand::CheckHand>(this);
}

void ShowHand::CheckHand() {
    if (hand)
        hand->SetActive(Save::save.camera == 0);
}

}  // namespace game
