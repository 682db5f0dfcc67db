/*
 * Copies the balance from the save record into a label, at Init and again whenever `newCoint` is
 * raised while it listens.
 */
#include "game/menu/ShowWallet.h"

#include "engine/platform/Text.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

void ShowWallet::Init() {
    ShowCoint();
}

ShowWallet::ShowWallet() {
    Listen<&GlobalEvent::newCoint, &ShowWallet::ShowCoint>();
}

void ShowWallet::ShowCoint() {
    if (countCoint)
        countCoint->SetText(engine::text::Int(Save::save.coint));
}

}  // namespace game
