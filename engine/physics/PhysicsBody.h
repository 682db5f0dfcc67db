#pragma once
/// One collision object in a PhysicsWorld: a static or moving box/mesh, a compound rigid body or a trigger
/// volume. Poses are in game world coordinates (double precision along the road); the world keeps them
/// relative to its floating origin internally.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <LinearMath/btTransform.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class btTriangleIndexVertexArray;

namespace engine {

class PhysicsWorld;

enum class BodyType : std::uint8_t {
    Static,     ///< never moves by itself; may be teleported
    Kinematic,  ///< moved by the game, pushes dynamic bodies
    Dynamic,    ///< simulated
    Trigger,    ///< reports overlaps only, no response
};

/// One box of a body's shape, in the body's own frame (the frame of its pose, not of its centre of mass).
struct BoxPart {
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};
    void* user = nullptr;  ///< reported back as the part's owner (the game's collider)
};

/// A static triangle mesh in the body's own frame.
struct MeshPart {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  ///< three per triangle
    void* user = nullptr;
};

/// Rotation axes a rigid body may not turn about, and axes it may not move along.
enum Freeze : std::uint8_t {
    FreezeNone = 0,
    FreezeRotationX = 1,
    FreezeRotationY = 2,
    FreezeRotationZ = 4,
    FreezePositionX = 8,
    FreezePositionY = 16,
    FreezePositionZ = 32,
};

struct BodyDesc {
    BodyType type = BodyType::Static;
    std::vector<BoxPart> boxes;    ///< one or more boxes (several make a compound)
    std::vector<MeshPart> meshes;  ///< at most one mesh; static bodies only
    glm::dvec3 position{0.0};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;
    /// Centre of mass in the body's own frame; when absent, the volume-weighted centre of the boxes.
    bool hasCenterOfMass = false;
    glm::vec3 centerOfMass{0.0f};
    std::uint8_t freeze = FreezeNone;
    int layer = 0;
    void* user = nullptr;  ///< the owner (the game's rigid body or collider)
};

class PhysicsBody {
public:
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    std::uint32_t id() const { return id_; }  ///< creation order, stable; orders reports
    BodyType type() const { return type_; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    void* user() const { return user_; }
    int partCount() const { return static_cast<int>(partUsers_.size()); }
    void* partUser(int part) const;
    bool inWorld() const { return inWorld_; }
    /// A trigger carried by a moving body: it senses static bodies too, but never its carrier or the
    /// carrier's other triggers.
    void SetCarrier(const PhysicsBody* carrier) { carrier_ = carrier; }
    const PhysicsBody* carrier() const { return carrier_; }

    /// Pose of the body's own frame in game world coordinates.
    glm::dvec3 Position() const;
    glm::quat Rotation() const;
    /// Moves the body at once (velocities are kept).
    void SetPose(const glm::dvec3& position, const glm::quat& rotation);
    /// The same, leaving the broadphase bounds to the world's next step, which works out every object's
    /// bounds before it looks for pairs: for a pose set just before a step, with nothing asked of the
    /// broadphase in between.
    void SetPoseBeforeStep(const glm::dvec3& position, const glm::quat& rotation);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;  ///< radians per second about world axes
    void SetAngularVelocity(const glm::vec3& velocity);
    /// Velocity of a world point carried by the body.
    glm::vec3 PointVelocity(const glm::dvec3& point) const;
    void AddForce(const glm::vec3& force);
    void AddImpulse(const glm::vec3& impulse);

    float mass() const { return mass_; }
    void SetMass(float mass);
    glm::vec3 centerOfMass() const { return centerOfMass_; }  ///< in the body's own frame
    /// Moves the centre of mass keeping the pose; false when the shape cannot (a lone box: rebuild the body).
    bool SetCenterOfMass(const glm::vec3& local);
    std::uint8_t freeze() const { return freeze_; }
    void SetFreeze(std::uint8_t freeze);

    /// The Bullet object, for the vehicle package (its frame is the centre of mass, in world-local
    /// coordinates).
    btCollisionObject* collisionObject() const { return object_.get(); }
    btRigidBody* rigidBody() const;  ///< nullptr unless Dynamic or Kinematic
    PhysicsWorld& world() const { return *world_; }

    /// When the body's shape is one box: its world pose (in world-local coordinates, as Bullet's) and half
    /// extents.
    bool SingleBox(btTransform& pose, btVector3& halfExtents) const;

    /// Shared by the wheels a body carries while the broadphase stands as it stood at `revision`
    /// (PhysicsWorld::broadphaseRevision; the body cannot move without changing it): the body's pose, read
    /// once, and what one broadphase search round the body found (other objects whose boxes met min-max;
    /// `count` < 0 before the search, `complete` false when more were found than it holds).
    struct Neighbourhood {
        std::uint64_t revision = 0;
        glm::dvec3 position{0.0};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        btVector3 min{0, 0, 0}, max{0, 0, 0};
        bool complete = false;
        int count = -1;
        std::array<const btCollisionObject*, 32> objects{};
    };
    Neighbourhood& neighbourhood() const { return neighbourhood_; }

private:
    friend class PhysicsWorld;
    PhysicsBody(PhysicsWorld& world, std::uint32_t id, const BodyDesc& desc);
    void ApplyMassProperties();

    PhysicsWorld* world_;
    std::uint32_t id_;
    BodyType type_;
    int layer_;
    void* user_;
    float mass_;
    glm::vec3 centerOfMass_{0.0f};
    std::uint8_t freeze_;
    bool inWorld_ = false;
    bool compound_ = false;
    const PhysicsBody* carrier_ = nullptr;  // compared, never dereferenced
    // The shape as one box in the Bullet object's frame, when it is one (a lone box, or a lone box's hull).
    bool singleBox_ = false;
    btTransform boxPose_ = btTransform::getIdentity();
    btVector3 boxHalf_{0, 0, 0};
    btTransform frame_;  // body frame -> Bullet object frame (centre of mass, or the single box's pose)
    btTransform frameInverse_;  // kept, as poses are read far more often than the frame changes
    std::vector<void*> partUsers_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;  // children first, the root shape last
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;
    std::vector<glm::vec3> meshVertices_;
    std::vector<int> meshIndices_;
    std::unique_ptr<btCollisionObject> object_;
    mutable Neighbourhood neighbourhood_;
};

}  // namespace engine
