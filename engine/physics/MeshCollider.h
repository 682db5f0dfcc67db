#pragma once
/// A static triangle mesh in the object's frame (road pieces, barriers). On a rigid body it is ignored.

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    /// Vertices in the object's frame, three indices per triangle.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

protected:
    void AddShape(BodyDesc& desc, const glm::vec3& position, const glm::quat& rotation,
                  const glm::vec3& scale) override;
    bool canBePart() const override { return false; }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
