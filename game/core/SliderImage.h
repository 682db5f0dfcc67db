#pragma once
/// A fill bar showing value over maximum (loading bar, garage and pass bars). Until the UI image exists the
/// fill amount is kept here.

#include "engine/core/Component.h"

namespace game {

class SliderImage : public engine::Component {
public:
    /// Shows value / max, kept within 0..1 (a bar past its maximum is full).
    void NewValue(float value, float max);
    float fillAmount() const { return fillAmount_; }

private:
    float fillAmount_ = 0.0f;
};

}  // namespace game
