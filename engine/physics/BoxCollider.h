#pragma once
/// A box in the object's frame: `center` and `size` are scaled by the object's world scale.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const glm::vec3& center, const glm::vec3& size, bool trigger = false);

    glm::vec3 center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    glm::vec3 size() const { return size_; }
    void SetSize(const glm::vec3& size);

protected:
    void AddShape(BodyDesc& desc, const glm::vec3& position, const glm::quat& rotation,
                  const glm::vec3& scale) override;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
