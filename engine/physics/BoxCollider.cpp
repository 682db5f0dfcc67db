/*
 * Holds a box's centre and size, and turns them into a BoxPart in the body's frame when a body is
 * built.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/PhysicsBody.h"

namespace engine {

BoxCollider::BoxCollider(const glm::vec3& center, const glm::vec3& size, bool trigger)
    : center_(center), size_(size) {
    SetTrigger(trigger);
}

void BoxCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider::AddShape(BodyDesc& desc, const glm::vec3& position, const glm::quat& rotation,
                           const glm::vec3& scale) {
    BoxPart box;
    box.center = position + rotation * (center_ * scale);
    box.rotation = rotation;
    // The absolute value lets a mirroring scale work: size 2 at scale -3 gives half extent 3. The
    // floor keeps a flat box from having zero thickness.
    box.halfExtents = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(0.001f));
    box.user = static_cast<Collider*>(this);
    desc.boxes.push_back(box);
}

}  // namespace engine
