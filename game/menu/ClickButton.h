#pragma once
/// Turns every press of the button on the same object into `buttonClick` (the click sound).

#include "engine/core/Component.h"

namespace game {

class ClickButton : public engine::Component {
public:
    void Awake() override;  ///< adds Click to the button's listeners
    void OnDestroy() override;
    void Click();

private:
    int listener_ = -1;
};

}  // namespace game
