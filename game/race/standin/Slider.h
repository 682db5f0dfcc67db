#pragma once
/// Local stand-in for the UI slider until engine/ui can be linked (same calls as engine::Slider): a value between
/// two ends and change listeners.

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace game::standin {

class Slider : public engine::Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    engine::UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) {
        v = std::clamp(v, minValue, maxValue);
        if (v == value_) return;
        value_ = v;
        onValueChanged.Invoke(value_);
    }
    void SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

private:
    float value_ = 0.0f;
};

}  // namespace game::standin
