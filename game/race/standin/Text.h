#pragma once
/// Local stand-in for the UI text label until engine/ui can be linked (same calls as engine::Text): the text,
/// rich-text tags included, and a colour.

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace game::standin {

class Text : public engine::Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 28.0f;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

private:
    std::string text_;
};

}  // namespace game::standin
