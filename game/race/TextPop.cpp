#include "game/race/TextPop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

void TextPop::Awake() {
    text_ = gameObject().GetComponent<engine::Text>();
    // Nothing counts as shown yet: a label that wakes with its text (the countdown's first digit) pops too.
    if (text_)
        alpha_ = text_->color().a;
}

void TextPop::LateUpdate() {
    if (!text_)
        return;
    if (text_->text() != shown_) {
        shown_ = text_->text();
        age_ = shown_.empty() ? 1.0e9f : 0.0f;
    }
    // Game time: a paused countdown holds its pose.
    age_ += engine::Time::deltaTime();
    const float settle = std::clamp(age_ / popSeconds, 0.0f, 1.0f);
    const float scale = popScale + (1.0f - popScale) * (1.0f - (1.0f - settle) * (1.0f - settle));
    transform().SetLocalScale({scale, scale, 1.0f});
    if (fadeSeconds > 0.0f) {
        const float t = std::clamp(age_ / fadeSeconds, 0.0f, 1.0f);
        text_->SetAlpha(alpha_ + (fadeTo - alpha_) * t * t * t);  // readable first, gone by the end
    }
}

}  // namespace game
