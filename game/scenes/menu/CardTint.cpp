/*
 * Records the colours of the graphics below a card once at the start, then multiplies them by the
 * card's current colour on each late update.
 */
#include "game/scenes/menu/CardTint.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

namespace {
void Collect(engine::Transform& t, std::vector<engine::Graphic*>& out) {
    for (engine::Transform* child : t.children()) {
        if (auto* g = child->gameObject().GetComponent<engine::Graphic>())
            out.push_back(g);
        Collect(*child, out);
    }
}
}  // namespace

void CardTint::Start() {
    card_ = gameObject().GetComponent<engine::Graphic>();
    Collect(transform(), children_);
    for (engine::Graphic* g : children_) base_.push_back(g->color());
}

void CardTint::LateUpdate() {
    if (!card_)
        return;
    const glm::vec4 tint = card_->color();
    // Works from the recorded colour, not the current one: a steady tint of 0.5 would otherwise
    // give 0.5, 0.25 and so on.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->SetColor(glm::vec4(glm::vec3(base_[i]) * glm::vec3(tint), base_[i].a * tint.a));
}

}  // namespace game
