#pragma once
/// Local stand-in for the UI image until engine/ui can be linked (same calls as engine::Image): a sprite by its
/// library name, a tint and a fill amount.

#include <algorithm>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace game::standin {

class Image : public engine::Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

    void SetSprite(std::string_view name) { sprite_.assign(name.data(), name.size()); }
    const std::string& spriteName() const { return sprite_; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value) { fillAmount_ = std::clamp(value, 0.0f, 1.0f); }

private:
    std::string sprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace game::standin
