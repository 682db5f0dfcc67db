#pragma once
/// A coin label that always shows the wallet's balance.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class Text;
}

namespace game {

class ShowWallet : public engine::Component, public Initialization {
public:
    engine::Text* countCoint = nullptr;  ///< editor: the coin label

    void Init() override;  ///< shows the balance
    ShowWallet();          ///< listens to its events while enabled

private:
    void ShowCoint();
};

}  // namespace game
