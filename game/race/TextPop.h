#pragma once
/// Makes a label pop each time its text changes to something new: it starts enlarged and settles to its size,
/// and with `fadeSeconds` set it fades out over that time (the countdown's digits, the near-miss bonus).

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class TextPop : public engine::Component {
public:
    float popScale = 1.6f;     ///< size at the start of a pop
    float popSeconds = 0.25f;  ///< time to settle to the normal size
    float fadeSeconds = 0.0f;  ///< 0: stays opaque; else fades to `fadeTo` over this time
    float fadeTo = 0.15f;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Text* text_ = nullptr;
    std::string shown_;
    float age_ = 1.0e9f;
    float alpha_ = 1.0f;
};

}  // namespace game
