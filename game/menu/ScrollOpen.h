#pragma once
/// Puts a list's scroll bar back at the start of the list 0.01 s after its panel opens.

#include "engine/core/Component.h"

namespace engine {
class Scrollbar;
}

namespace game {

class ScrollOpen : public engine::Component {
public:
    bool horizontal = false;  ///< editor: a horizontal bar starts at 0, a vertical one at 1

    void Awake() override;  ///< finds the scroll bar on the same object
    void OnEnable() override;

private:
    void Check();

    engine::Scrollbar* scrollBar = nullptr;
};

}  // namespace game
