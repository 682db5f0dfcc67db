/*
 * Builds one Bullet object from a BodyDesc and translates between the game's pose and Bullet's.
 * Bullet places a rigid body by its centre of mass while the game uses the body's own frame, so
 * poses are multiplied by frame_ on the way in and by its inverse on the way out. Positions also
 * pass through the world's floating origin. The shape chosen at construction decides whether the
 * centre of mass can move later, and mass, inertia and frozen axes are applied together whenever
 * one of them changes. Calls about motion do nothing, or return zero, on static bodies and
 * triggers.
 */
#include "engine/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

bool IsRigid(BodyType type) {
    return type == BodyType::Dynamic || type == BodyType::Kinematic;
}

// Mean of the box centres weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 give x = 3.
// Without boxes the volume is 0, and the origin is returned instead of dividing by it.
glm::vec3 BoxCentroid(const std::vector<BoxPart>& boxes) {
    glm::vec3 sum(0.0f);
    float volume = 0.0f;
    for (const BoxPart& b : boxes) {
        const float v = 8.0f * b.halfExtents.x * b.halfExtents.y * b.halfExtents.z;
        sum += b.center * v;
        volume += v;
    }
    return volume > 0.0f ? sum / volume : glm::vec3(0.0f);
}

}  // namespace

// The layer is wrapped into 0 to 31 (33 becomes 1), and a mass that is not positive becomes 1. A
// mesh takes precedence over boxes, but only on a static body or trigger; a rigid body is built
// from its boxes alone.
PhysicsBody::PhysicsBody(PhysicsWorld& world, std::uint32_t id, const BodyDesc& desc)
    : world_(&world),
      id_(id),
      type_(desc.type),
      layer_(desc.layer & 31),
      user_(desc.user),
      mass_(desc.mass > 0.0f ? desc.mass : 1.0f),
      freeze_(desc.freeze) {
    btCollisionShape* root = nullptr;
    btTransform frame = btTransform::getIdentity();  // body frame -> Bullet object frame
    if (!desc.meshes.empty() && !IsRigid(type_)) {
        const MeshPart& mesh = desc.meshes.front();
        meshVertices_ = mesh.vertices;
        meshIndices_ = mesh.indices;
        // Cuts off an incomplete last triangle, so 8 indices become 6 and the triangle count below
        // matches the data.
        meshIndices_.resize(meshIndices_.size() / 3 * 3);
        partUsers_.push_back(mesh.user);
        if (meshIndices_.empty() || meshVertices_.empty()) {
            shapes_.push_back(std::make_unique<btEmptyShape>());
        } else {
            // Bullet keeps pointers into these two vectors and copies nothing, so they must stay
            // alive and unresized as long as the shape does. The vertex cast relies on btScalar
            // being float.
            meshData_ = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(meshIndices_.size() / 3), meshIndices_.data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(meshVertices_.size()),
                reinterpret_cast<btScalar*>(meshVertices_.data()), static_cast<int>(sizeof(glm::vec3)));
            shapes_.push_back(std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true));
        }
        root = shapes_.back().get();
    } else if (desc.boxes.size() == 1 &&
               (!IsRigid(type_) || !desc.hasCenterOfMass || desc.centerOfMass == desc.boxes.front().center)) {
        // A lone box needs no compound (whose pairs allocate in Bullet): its centre is the centre of mass.
        const BoxPart& b = desc.boxes.front();
        shapes_.push_back(std::make_unique<btBoxShape>(bt::Vec(b.halfExtents)));
        partUsers_.push_back(b.user);
        // Bullet's object frame is the box's own pose here, so boxPose_ stays the identity.
        frame = bt::Pose(b.center, b.rotation);
        centerOfMass_ = IsRigid(type_) ? b.center : glm::vec3(0.0f);
        root = shapes_.back().get();
        singleBox_ = true;
        boxHalf_ = bt::Vec(b.halfExtents);
    } else if (desc.boxes.size() == 1) {
        // A lone box off the centre of mass: its eight corners as a hull about the centre, again no compound.
        const BoxPart& b = desc.boxes.front();
        centerOfMass_ = desc.centerOfMass;
        auto hull = std::make_unique<btConvexHullShape>();
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the corner number picks the sign of one axis: corner 5 (binary 101)
            // gives (+1, -1, +1).
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            hull->addPoint(bt::Vec(b.center + b.rotation * (sign * b.halfExtents) - centerOfMass_), false);
        }
        // The points were added without updating the bounds, so they are worked out once here for
        // all eight.
        hull->recalcLocalAabb();
        // Bullet pads a hull outwards by its margin; a small one keeps the surface close to the
        // real box.
        hull->setMargin(0.01f);
        shapes_.push_back(std::move(hull));
        partUsers_.push_back(b.user);
        frame = btTransform(btQuaternion::getIdentity(), bt::Vec(centerOfMass_));
        root = shapes_.back().get();
        singleBox_ = true;
        boxPose_ = bt::Pose(b.center - centerOfMass_, b.rotation);
        boxHalf_ = bt::Vec(b.halfExtents);
    } else {
        // Rigid bodies always get a compound so that the centre of mass can sit anywhere in the body frame.
        centerOfMass_ = IsRigid(type_) ? (desc.hasCenterOfMass ? desc.centerOfMass : BoxCentroid(desc.boxes))
                                       : glm::vec3(0.0f);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(desc.boxes.size()));
        for (const BoxPart& b : desc.boxes) {
            shapes_.push_back(std::make_unique<btBoxShape>(bt::Vec(b.halfExtents)));
            // Children are placed relative to the centre of mass, which is the compound's origin.
            compound->addChildShape(bt::Pose(b.center - centerOfMass_, b.rotation), shapes_.back().get());
            partUsers_.push_back(b.user);
        }
        // A body without boxes still reports one part, whose owner is null.
        if (desc.boxes.empty())
            partUsers_.push_back(nullptr);
        shapes_.push_back(std::move(compound));
        root = shapes_.back().get();
        frame = btTransform(btQuaternion::getIdentity(), bt::Vec(centerOfMass_));
    }
    compound_ = root->isCompound();
    frame_ = frame;
    frameInverse_ = frame.inverse();

    const btTransform pose = bt::Pose(world.ToLocal(desc.position), desc.rotation) * frame;
    if (IsRigid(type_)) {
        // Bullet treats zero mass as immovable, which is what a kinematic body needs. Inertia is
        // left out here because ApplyMassProperties sets it below.
        btRigidBody::btRigidBodyConstructionInfo info(type_ == BodyType::Dynamic ? mass_ : 0.0f, nullptr,
                                                      root);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        // The body never falls asleep, so a velocity or force set after a long rest still takes
        // effect.
        body->setActivationState(DISABLE_DEACTIVATION);
        if (type_ == BodyType::Kinematic)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        object_ = std::move(body);
        ApplyMassProperties();
    } else {
        object_ = std::make_unique<btCollisionObject>();
        object_->setCollisionShape(root);
        object_->setWorldTransform(pose);
        object_->setFriction(0.6f);
        // The no-response flag lets contacts be found without pushing anything apart.
        if (type_ == BodyType::Trigger)
            object_->setCollisionFlags(object_->getCollisionFlags() |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
        else
            object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    // Leads from a Bullet object back to its body; the body cannot be copied, so the pointer holds
    // for the object's whole life.
    object_->setUserPointer(this);
}

PhysicsBody::~PhysicsBody() {
    // Bullet's world holds plain pointers to its objects, so the body must leave it before
    // anything is freed. The contact events this yields are dropped.
    if (inWorld_) {
        std::vector<ContactEvent> discarded;
        world_->RemoveBody(*this, discarded);
    }
    // The object points to its shape and therefore goes first.
    object_.reset();
    shapes_.clear();
}

void PhysicsBody::SetLayer(int layer) {
    layer_ = layer & 31;
}

// Null means either a part number out of range or a part without an owner.
void* PhysicsBody::partUser(int part) const {
    return part >= 0 && part < partCount() ? partUsers_[static_cast<size_t>(part)] : nullptr;
}

// On false both outputs are left untouched.
bool PhysicsBody::SingleBox(btTransform& pose, btVector3& halfExtents) const {
    if (!singleBox_)
        return false;
    pose = object_->getWorldTransform() * boxPose_;
    halfExtents = boxHalf_;
    return true;
}

btRigidBody* PhysicsBody::rigidBody() const {
    return IsRigid(type_) ? static_cast<btRigidBody*>(object_.get()) : nullptr;
}

glm::dvec3 PhysicsBody::Position() const {
    // The origin of world * frame⁻¹, without the rotation part nobody asked for.
    return world_->ToWorld(bt::Vec(object_->getWorldTransform()(frameInverse_.getOrigin())));
}

glm::quat PhysicsBody::Rotation() const {
    return bt::Quat((object_->getWorldTransform() * frameInverse_).getRotation());
}

void PhysicsBody::SetPose(const glm::dvec3& position, const glm::quat& rotation) {
    SetPoseBeforeStep(position, rotation);
    if (inWorld_)
        world_->dynamicsWorld().updateSingleAabb(object_.get());
}

// With the centre of mass at (0, -0.5, 0), an unrotated body put at height 2 has its Bullet object
// at 1.5.
void PhysicsBody::SetPoseBeforeStep(const glm::dvec3& position, const glm::quat& rotation) {
    const btTransform t = bt::Pose(world_->ToLocal(position), rotation) * frame_;
    if (btRigidBody* rb = rigidBody()) {
        rb->setCenterOfMassTransform(t);
        // Bullet derives a kinematic body's velocity from the gap between the two transforms, so
        // both are set and a jump does not count as motion.
        rb->setInterpolationWorldTransform(t);
    } else {
        object_->setWorldTransform(t);
        object_->setInterpolationWorldTransform(t);
    }
    if (inWorld_)
        world_->BroadphaseChanged();
}

glm::vec3 PhysicsBody::Velocity() const {
    const btRigidBody* rb = rigidBody();
    return rb ? bt::Vec(rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsBody::SetVelocity(const glm::vec3& velocity) {
    // Frozen axes stay frozen whatever the game asks.
    if (btRigidBody* rb = rigidBody())
        rb->setLinearVelocity(bt::Vec(velocity) * rb->getLinearFactor());
}

glm::vec3 PhysicsBody::AngularVelocity() const {
    const btRigidBody* rb = rigidBody();
    return rb ? bt::Vec(rb->getAngularVelocity()) : glm::vec3(0.0f);
}

// The factor is 0 on a frozen axis and 1 elsewhere: asking for (1, 2, 3) with Y frozen sets (1, 0,
// 3).
void PhysicsBody::SetAngularVelocity(const glm::vec3& velocity) {
    if (btRigidBody* rb = rigidBody())
        rb->setAngularVelocity(bt::Vec(velocity) * rb->getAngularFactor());
}

glm::vec3 PhysicsBody::PointVelocity(const glm::dvec3& point) const {
    const btRigidBody* rb = rigidBody();
    if (!rb)
        return glm::vec3(0.0f);
    // The lever arm runs from the centre of mass, not from the body's origin. Moving at (10, 0, 0)
    // and turning at (0, 2, 0), a point at (0, 0, 1) from the centre moves at (12, 0, 0).
    const btVector3 rel = bt::Vec(world_->ToLocal(point)) - rb->getCenterOfMassPosition();
    return bt::Vec(rb->getVelocityInLocalPoint(rel));
}

// Forces add up until the world steps, whereas an impulse changes the velocity at once.
void PhysicsBody::AddForce(const glm::vec3& force) {
    if (btRigidBody* rb = rigidBody())
        rb->applyCentralForce(bt::Vec(force));
}

void PhysicsBody::AddImpulse(const glm::vec3& impulse) {
    if (btRigidBody* rb = rigidBody())
        rb->applyCentralImpulse(bt::Vec(impulse));
}

// A mass that is not positive is ignored and the old one stays.
void PhysicsBody::SetMass(float mass) {
    mass_ = mass > 0.0f ? mass : mass_;
    ApplyMassProperties();
}

bool PhysicsBody::SetCenterOfMass(const glm::vec3& local) {
    btRigidBody* rb = rigidBody();
    if (!rb || !compound_)
        return false;
    // The pose has to be read before frame_ changes, as it is what must come out the same
    // afterwards.
    const btTransform pose = object_->getWorldTransform() * frameInverse_;
    auto* compound = static_cast<btCompoundShape*>(object_->getCollisionShape());
    const btVector3 shift = bt::Vec(local - centerOfMass_);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        btTransform child = compound->getChildTransform(i);
        // Children move against the shift and so stay put in the world: lowering the centre by 0.5
        // raises each child by 0.5 relative to it.
        child.setOrigin(child.getOrigin() - shift);
        // Only the last child triggers the recalculation of the compound's bounds, which then
        // covers all of them.
        compound->updateChildTransform(i, child, i + 1 == compound->getNumChildShapes());
    }
    centerOfMass_ = local;
    frame_ = btTransform(btQuaternion::getIdentity(), bt::Vec(centerOfMass_));
    frameInverse_ = frame_.inverse();
    const btTransform t = pose * frame_;
    rb->setCenterOfMassTransform(t);
    rb->setInterpolationWorldTransform(t);
    ApplyMassProperties();
    world_->BroadphaseChanged();  // its shape moved within it
    return true;
}

// Replaces the whole mask; bits combine, so 5 stops turning about X and Z.
void PhysicsBody::SetFreeze(std::uint8_t freeze) {
    freeze_ = freeze;
    ApplyMassProperties();
}

void PhysicsBody::ApplyMassProperties() {
    btRigidBody* rb = rigidBody();
    if (!rb)
        return;
    if (type_ == BodyType::Dynamic) {
        btVector3 inertia(mass_, mass_, mass_);  // a body without shapes turns like a unit ball
        const btCollisionShape* shape = rb->getCollisionShape();
        // An empty compound has no extent to compute inertia from, so it keeps the value set
        // above.
        if (!shape->isCompound() || static_cast<const btCompoundShape*>(shape)->getNumChildShapes() > 0)
            shape->calculateLocalInertia(mass_, inertia);
        rb->setMassProps(mass_, inertia);
    } else {
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    auto factor = [this](std::uint8_t bit) { return (freeze_ & bit) ? 0.0f : 1.0f; };
    rb->setAngularFactor(
        btVector3(factor(FreezeRotationX), factor(FreezeRotationY), factor(FreezeRotationZ)));
    rb->setLinearFactor(btVector3(factor(FreezePositionX), factor(FreezePositionY), factor(FreezePositionZ)));
    // The world-space inertia depends on the values set above and on the current rotation, so it
    // is refreshed last.
    rb->updateInertiaTensor();
}

}  // namespace engine
