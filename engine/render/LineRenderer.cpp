/*
 * Stores a line's points and lists the enabled lines for drawing. Points stay as set;
 * WorldPositions converts them when asked. Each listed line knows its slot, so it can leave the
 * list without a search.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/platform/Assert.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    RL_CHECK(count >= 0, "LineRenderer: a negative point count");
    positions_.resize(static_cast<size_t>(count), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, glm::vec3 position) {
    RL_CHECK(index >= 0 && index < positionCount(), "LineRenderer: SetPosition past the points");
    positions_[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const glm::vec3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    RL_CHECK_V(index >= 0 && index < positionCount(), glm::vec3(0.0f),
               "LineRenderer: GetPosition past the points");
    return positions_[static_cast<size_t>(index)];
}

std::span<const glm::vec3> LineRenderer::WorldPositions() {
    if (useWorldSpace)
        return positions_;
    // Worked out anew on each call, so it follows the object; the next call overwrites what the
    // span shows.
    const glm::mat4 model = transform().localToWorldMatrix();
    world_.resize(positions_.size());
    for (size_t i = 0; i < positions_.size(); ++i)
        world_[i] = glm::vec3(model * glm::vec4(positions_[i], 1.0f));
    return world_;
}

void LineRenderer::OnEnable() {
    index_ = static_cast<int>(renderers_.size());
    renderers_.push_back(this);
}

void LineRenderer::OnDisable() {
    if (index_ >= 0 && index_ < static_cast<int>(renderers_.size()) && renderers_[index_] == this) {
        // The last line fills the gap and takes over its index: with four lines, removing slot 1
        // moves slot 3 there. Order is not kept.
        renderers_[index_] = renderers_.back();
        renderers_[index_]->index_ = index_;
        renderers_.pop_back();
    }
    index_ = -1;
    visible_ = false;
}

}  // namespace engine
