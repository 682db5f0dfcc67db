/*
 * Keeps a triangle list that is checked once on entry, and copies it into the body's frame with
 * the object's scale applied.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/PhysicsBody.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    // Triangles that name a missing vertex are dropped whole.
    indices_.clear();
    const int count = static_cast<int>(vertices_.size());
    // An incomplete last triangle is ignored: seven indices give triangles at 0 and 3 only.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
            continue;
        indices_.insert(indices_.end(), {a, b, c});
    }
    ShapeChanged();
}

void MeshCollider::AddShape(BodyDesc& desc, const glm::vec3& position, const glm::quat& rotation,
                            const glm::vec3& scale) {
    MeshPart mesh;
    mesh.vertices.reserve(vertices_.size());
    for (const glm::vec3& v : vertices_) mesh.vertices.push_back(position + rotation * (v * scale));
    mesh.indices = indices_;
    // Cast to the base first, since a void pointer must be cast back to the very type it came
    // from.
    mesh.user = static_cast<Collider*>(this);
    desc.meshes.push_back(std::move(mesh));
}

}  // namespace engine
