#pragma once
/// The physics scene: Bullet bodies in a world that steps a fixed dt, 32 layers with a collision matrix,
/// contact and trigger reports computed once per step, and a floating origin so that positions far down the
/// road behave exactly like positions near the start.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsBody.h"

class btDiscreteDynamicsWorld;

namespace engine {

enum class ContactKind : std::uint8_t {
    TriggerEnter,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

/// One report of the last step: body `a` (smaller id) and body `b` with the parts that touch.
struct ContactEvent {
    ContactKind kind = ContactKind::CollisionEnter;
    PhysicsBody* a = nullptr;  ///< nullptr when one of the bodies left the world after the step
    int partA = 0;
    PhysicsBody* b = nullptr;
    int partB = 0;
    glm::vec3 relativeVelocity{0.0f};  ///< velocity of b minus velocity of a
};

class PhysicsWorld {
public:
    static constexpr int kLayerCount = 32;
    /// The origin moves in whole road segments so that the road's grid stays exact in local coordinates.
    static constexpr double kOriginStep = 150.0;
    /// The tracked body may wander this far from the origin (on any axis) before the origin follows.
    static constexpr double kOriginRange = 300.0;
    static constexpr float kGravity = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Creates a body and adds it to the world.
    std::unique_ptr<PhysicsBody> CreateBody(const BodyDesc& desc);
    /// Takes a body out of the world; the reports that end its contacts are appended to `exits`.
    void RemoveBody(PhysicsBody& body, std::vector<ContactEvent>& exits);
    /// Puts a removed body back; its contacts begin again at the next step.
    void AddBody(PhysicsBody& body);

    /// One fixed step: moves the origin if needed, simulates `dt`, computes this step's reports.
    void Step(float dt);
    /// Reports of the last step in a stable order (by body id); skip entries whose `a` is nullptr.
    const std::vector<ContactEvent>& events() const { return events_; }
    /// Number of touching pairs after the last step.
    int touchingCount() const { return static_cast<int>(touching_.size()); }

    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    /// The body the origin follows (the player's car); nullptr stops following.
    void SetTracked(const PhysicsBody* body) { tracked_ = body; }
    /// Moves the origin to the nearest whole step of `near` at once (e.g. when a run starts far away).
    void RecenterOn(const glm::dvec3& near);
    glm::dvec3 origin() const { return origin_; }
    glm::vec3 ToLocal(const glm::dvec3& world) const { return glm::vec3(world - origin_); }
    glm::dvec3 ToWorld(const glm::vec3& local) const { return origin_ + glm::dvec3(local); }

    std::uint32_t layerMask(int layer) const { return layerMatrix_[static_cast<size_t>(layer & 31)]; }
    /// The Bullet world, for the vehicle package (coordinates relative to origin()). Whoever moves, adds or
    /// removes Bullet objects through it calls BroadphaseChanged().
    btDiscreteDynamicsWorld& dynamicsWorld() const;

    /// Pairs of single boxes whose state Bullet's narrowphase could only confirm are left out of it: a pair
    /// (solid or trigger) holding no contact and plainly apart, and a trigger deep in a box (on by default;
    /// off runs Bullet's test on every pair, to compare).
    void SetSkipSettledBoxPairs(bool skip);
    /// How many pairs the last step left out so.
    int skippedPairs() const;

    /// Counts changes of the broadphase: a step, a body added, removed or moved. What a broadphase search
    /// found holds for as long as this stays the same.
    std::uint64_t broadphaseRevision() const { return broadphaseRevision_; }
    void BroadphaseChanged() { ++broadphaseRevision_; }

private:
    struct Pair {
        PhysicsBody* a;
        int partA;
        PhysicsBody* b;
        int partB;
        bool trigger;
    };
    struct Bullet;

    static ContactEvent Report(const Pair& pair, ContactKind kind);
    void ShiftOrigin(const glm::dvec3& delta);
    void CollectTouching();
    void Diff();

    std::unique_ptr<Bullet> bullet_;
    std::array<std::uint32_t, kLayerCount> layerMatrix_;
    glm::dvec3 origin_{0.0};
    const PhysicsBody* tracked_ = nullptr;
    std::uint32_t nextId_ = 1;
    std::uint64_t broadphaseRevision_ = 1;
    std::vector<Pair> touching_;  // sorted; the pairs touching after the last step
    std::vector<Pair> current_;   // scratch for the step being reported
    std::vector<ContactEvent> events_;
};

}  // namespace engine
