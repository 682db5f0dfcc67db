#pragma once
/// A fill bar showing value over maximum (loading bar, garage and pass bars). The fill amount is kept here
/// and handed to whatever draws the bar (an image's fill) through `onFill`.

#include <functional>

#include "engine/core/Component.h"

namespace game {

class SliderImage : public engine::Component {
public:
    /// Shows value / max, kept within 0..1 (a bar past its maximum is full).
    void NewValue(float value, float max);
    float fillAmount() const { return fillAmount_; }
    /// Called with the new fill amount on every NewValue (editor wiring: the bar's image).
    std::function<void(float)> onFill;

private:
    float fillAmount_ = 0.0f;
};

}  // namespace game
