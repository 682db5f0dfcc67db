#pragma once
/// Position, rotation and scale of a GameObject in a parent hierarchy with ordered children.
/// World axes (see the game's conventions): x right, y up, z forward; Euler angles in degrees, applied z, x,
/// then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // ---- local pose
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Changed();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Changed();
    }
    glm::vec3 localEulerAngles() const;  ///< degrees in [0, 360)
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // ---- world pose (kept from the last change of this transform or a parent, worked out when read)
    glm::vec3 position() const { return World().position; }
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const { return World().rotation; }
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;  ///< degrees in [0, 360)
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const { return World().scale; }
    glm::mat4 localToWorldMatrix() const { return Matrix(); }
    /// The inverse of localToWorldMatrix, kept until the world matrix changes (children placed in world space
    /// under a parent that stays put share one).
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    /// Turns about the object's own axes by Euler degrees (z, x, then y).
    void Rotate(const glm::vec3& degrees);
    void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }

    // ---- hierarchy
    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();  ///< drawn in front of its siblings
    void SetAsFirstSibling();
    /// Finds a descendant by a relative path of names ("panel/button").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    /// Counts changes of the local pose and the parent of this transform (not of its parents): a reader can
    /// tell whether anything it laid out from the local pose is still current.
    unsigned localVersion() const { return localVersion_; }
    /// Counts the times the world pose was worked out again (a change here or above, then a read): whatever a
    /// reader derived from the world pose is current while this stays the same. Reading it brings the pose
    /// up to date.
    unsigned worldVersion() const {
        Matrix();
        return worldVersion_;
    }

    /// A reader that keeps what it worked out from some objects (the UI's layout) marks their transforms as
    /// watched; every change that moves an object's revision (a watched transform's local pose, a UI setting,
    /// a graphic's drawing) then also counts here, so the reader can tell at once that none of them changed.
    void Watch() const { watched_ = true; }
    static unsigned watchedChanges() { return watchedChanges_; }
    static void WatchedChanged() { ++watchedChanges_; }

    /// Euler z-x-y degrees to a quaternion and back, as used by every rotation of the game.
    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class GameObject;
    void DetachFromParent();

    struct WorldPose {
        glm::mat4 matrix{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    // The matrix is worked out when read, and the position, rotation and scale only when one of them is
    // read: most moving parts are only ever drawn, so only their matrix is needed.
    const glm::mat4& Matrix() const {
        if (worldDirty_)
            UpdateWorld();
        return world_.matrix;
    }
    const WorldPose& World() const {
        if (poseDirty_)
            UpdatePose();
        return world_;
    }
    void UpdateWorld() const;
    void UpdatePose() const;
    // The local pose or the parent changed: this world pose and every one below it are out of date. A dirty
    // transform has only dirty transforms below it, so the walk stops at one already dirty.
    void Changed() {
        ++localVersion_;
        if (watched_)
            WatchedChanged();
        localDirty_ = true;
        MarkWorldDirty();
    }
    void MarkWorldDirty();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable WorldPose world_;
    mutable glm::mat4 localMatrix_{1.0f};  // kept too: a part that moves only with its parent keeps its own
    mutable bool localDirty_ = true;
    mutable bool worldDirty_ = true;  // the world matrix is out of date (and so is the rest of the pose)
    mutable bool poseDirty_ = true;   // the world position, rotation and scale are
    mutable bool watched_ = false;
    mutable unsigned worldVersion_ = 0;
    mutable glm::mat4 inverse_{1.0f};
    mutable unsigned inverseVersion_ = 0;  // the worldVersion inverse_ was worked out for; 0: none
    unsigned localVersion_ = 0;
    static inline unsigned watchedChanges_ = 0;
};

}  // namespace engine
