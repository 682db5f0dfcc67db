#include "game/menu/ShowWallet.h"

#include "engine/platform/Text.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

void ShowWallet::Init() {
    ShowCoint();
}

void ShowWallet::OnEnable() {
    GlobalEvent::newCoint.Bind<&ShowWallet::ShowCoint>(this);
}
void ShowWallet::OnDisable() {
    GlobalEvent::newCoint.Unbind<&ShowWallet::ShowCoint>(this);
}

void ShowWallet::ShowCoint() {
    if (countCoint)
        countCoint->SetText(engine::text::Int(Save::save.coint));
}

}  // namespace game
