/*
 * Sets the hand's visibility on each switchCamera event, showing it when the saved camera index is
 * 0.
 */
#include "game/race/ShowHand.h"

#include "engine/core/GameObject.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

ShowHand::ShowHand() {
    Listen<&GlobalEvent::switchCamera, &ShowHand::CheckHand>();
}

void ShowHand::CheckHand() {
    if (hand)
        hand->SetActive(Save::save.camera == 0);
}

}  // namespace game
