#pragma once
/// Carries a card's tint to the graphics below it (a darkened map card darkens its label too).

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {
class Graphic;
}

namespace game {

class CardTint : public engine::Component {
public:
    void Start() override;       ///< takes the children's own colours
    void LateUpdate() override;  ///< child colour = own colour x the card's colour

private:
    engine::Graphic* card_ = nullptr;
    std::vector<engine::Graphic*> children_;
    std::vector<glm::vec4> base_;
};

}  // namespace game
