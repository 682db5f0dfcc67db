/*
 * Keeps a local position, rotation and scale per node and derives world values from them on
 * demand. Setters change local values and mark the node changed; the world matrix and pose are
 * recomputed through the parent when next needed. World-space setters convert into the parent's
 * space first. Reparenting and reordering edit the parent's child list, whose order is the sibling
 * order.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Brings an angle into 0 to 360, with 360 left out: -90 gives 270 and 725 gives 5.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // Rounding can leave a zero angle just under a full turn, so values within 1e-4 of 360 become
    // 0.
    if (d >= 360.0f - 1e-4f)
        d = 0.0f;
    return d;
}
}  // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);  // z first, then x, then y
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major: m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In this product the element is -sin(x), so x comes from it alone and lies between -90 and 90
    // degrees before wrapping; -30 is returned as 330.
    const float m12 = m[2][1];
    float x, y, z;
    if (std::abs(m12) < 0.9999999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: put the whole turn on y
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // With x at 90 only the difference y - z matters: 90, 30, 10 comes back as 90, 20, 0,
        // which is the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
    Changed();
}

void Transform::MarkWorldDirty() {
    // A dirty node's descendants are dirty already, because updating a child's matrix goes through
    // its parent's first. Stopping here spares repeated walks of the subtree.
    if (worldDirty_)
        return;
    worldDirty_ = poseDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

// Each part is worked out from the parent's as the chain to the root would give it, so a kept pose equals
// a fresh one bit for bit.
void Transform::UpdateWorld() const {
    if (localDirty_) {
        // Read from right to left: scale, then rotation, then translation.
        localMatrix_ = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(glm::mat4(1.0f), localScale_);
        localDirty_ = false;
    }
    world_.matrix = parent_ ? parent_->Matrix() * localMatrix_ : localMatrix_;
    worldDirty_ = false;
    // Tells worldToLocalMatrix that its kept inverse belongs to an older matrix.
    ++worldVersion_;
}

// The matrix first, so a transform whose pose is current always has its matrix current too.
void Transform::UpdatePose() const {
    Matrix();
    if (parent_) {
        const WorldPose& p = parent_->World();
        // Goes through the parent's full matrix, so the parent's scale and rotation move the
        // child's origin as well.
        world_.position = glm::vec3(p.matrix * glm::vec4(localPosition_, 1.0f));
        world_.rotation = p.rotation * localRotation_;
        // Multiplied axis by axis, so parent 2 and local 3 give 6. Rotation between the two is not
        // taken into account.
        world_.scale = p.scale * localScale_;
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    poseDirty_ = false;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    const unsigned version = worldVersion();
    // Inverts at most once per version of the matrix, however many children ask for it.
    if (inverseVersion_ != version) {
        inverse_ = glm::inverse(world_.matrix);
        inverseVersion_ = version;
    }
    return inverse_;
}

void Transform::SetPosition(const glm::vec3& p) {
    if (!parent_)
        localPosition_ = p;
    else
        localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f));
    Changed();
}

void Transform::SetRotation(const glm::quat& q) {
    // World is parent times local, so local is the parent's inverse times the wanted world
    // rotation.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Changed();
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

void Transform::Rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns about the node's own axes; normalising keeps repeated small
    // turns from drifting off unit length.
    localRotation_ = glm::normalize(localRotation_ * EulerToQuat(degrees));
    Changed();
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Changed();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf walks up from the new parent, so a node cannot be hung below its own descendant,
    // which would make the parent chain endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this)))
        return;
    // Read before detaching, since these values depend on the old parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    // Otherwise the local values are kept, and the node takes up the same place relative to its
    // new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides by the parent's size and then restores its sign: world 6 under parent -2 gives
        // -3. The floor avoids dividing by zero, and a parent scale of 0 gives a local scale of 0.
        localScale_ = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
    }
    Changed();
    gameObject_->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return gameObject_->RootIndex();
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        gameObject_->SetRootIndex(index);
        return;
    }
    GameObject::HierarchyChanged();
    auto& s = parent_->children_;
    // Removed first, so index counts places among the others: in A, B, C, moving A to 1 gives B,
    // A, C, and to 2 gives B, C, A.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // For a child, the clamp in SetSiblingIndex turns this large index into the last place.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Follows names down one level per slash: "Arm/Hand" looks for Arm among the children, then for
// Hand below it. An empty path returns this node.
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : node->children_) {
            if (c->gameObject().name() == head) {
                // The first match in sibling order is final; a later sibling of the same name is
                // not tried if the rest of the path fails.
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return const_cast<Transform*>(node);
}

// A node counts as a child of itself, because the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other)
            return true;
    return false;
}

}  // namespace engine
