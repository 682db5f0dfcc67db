#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsMemory.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/platform/Assert.h"

namespace engine {

namespace {

// Room kept from the start for a crowded road: bodies in one step, contact points, overlapping pairs.
constexpr int kReservedBodies = 256;
constexpr int kReservedContacts = 1024;
constexpr int kReservedPairs = 1024;

const PhysicsBody* BodyOf(const btCollisionObject* object) {
    return static_cast<const PhysicsBody*>(object->getUserPointer());
}

// Broadphase and narrowphase both ask the layer matrix, so a change of the matrix takes effect at the next
// step.
bool LayersCollide(const std::array<std::uint32_t, PhysicsWorld::kLayerCount>& matrix,
                   const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsBody* ba = BodyOf(a);
    const PhysicsBody* bb = BodyOf(b);
    if (!ba || !bb)
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    // Two bodies that never move by simulation do not meet; a carried trigger counts as moving.
    auto fixed = [](const PhysicsBody* p) {
        return p->type() == BodyType::Static || p->type() == BodyType::Kinematic ||
               (p->type() == BodyType::Trigger && !p->carrier());
    };
    if (fixed(ba) && fixed(bb))
        return false;
    if (ba->carrier() && (ba->carrier() == bb || ba->carrier() == bb->carrier()))
        return false;
    if (bb->carrier() && bb->carrier() == ba)
        return false;
    return (matrix[static_cast<size_t>(ba->layer())] >> bb->layer()) & 1u;
}

class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const std::array<std::uint32_t, PhysicsWorld::kLayerCount>& matrix)
        : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return LayersCollide(matrix_, static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const std::array<std::uint32_t, PhysicsWorld::kLayerCount>& matrix_;
};

// Whether some axis that can part two boxes (their faces' normals, the crossings of their edges) parts them
// by more than `gap`.
bool BoxesApartBy(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB,
                  btScalar gap) {
    const btMatrix3x3& ra = a.getBasis();
    const btMatrix3x3& rb = b.getBasis();
    const btVector3 t = b.getOrigin() - a.getOrigin();
    const btVector3 axesA[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
    const btVector3 axesB[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
    auto parts = [&](const btVector3& axis) {
        const btScalar length = axis.length();
        if (length < btScalar(1e-4))
            return false;  // edges side by side: the faces' normals decide
        btScalar reach = 0;
        for (int i = 0; i < 3; ++i)
            reach += halfA[i] * btFabs(axesA[i].dot(axis)) + halfB[i] * btFabs(axesB[i].dot(axis));
        return btFabs(t.dot(axis)) - reach > gap * length;
    };
    for (int i = 0; i < 3; ++i)
        if (parts(axesA[i]) || parts(axesB[i]))
            return true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (parts(axesA[i].cross(axesB[j])))
                return true;
    return false;
}

class LayerDispatcher : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config,
                    const std::array<std::uint32_t, PhysicsWorld::kLayerCount>& m)
        : btCollisionDispatcher(config), matrix_(m) {
        setNearCallback(&NearCallback);
        m_manifoldsPtr.reserve(kReservedContacts);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && LayersCollide(matrix_, a, b);
    }

    bool skipSettled = true;
    int skipped = 0;  // in the last step

private:
    // A pair whose broadphase boxes meet stays in Bullet's narrowphase, which for convex shapes is an
    // iterative distance search every step, even while the two are well apart (a car queued behind another,
    // inside its sensor's box but not in the sensor; a car's body over the floor its wheels hold it above).
    // When both are single boxes, their pair holds no contact and a separating axis parts them by more than
    // both margins and the contact threshold, Bullet's search could only confirm that they are apart: the
    // pair is left as it is, exactly as Bullet would leave it.
    // Likewise a trigger deep in a box (a car's sensor held inside the car ahead of it): while the two boxes'
    // cores, the shapes Bullet's search works on, overlap by a centimetre along every axis that could part
    // them, Bullet could only find them still touching, through its costliest search, the penetration one.
    // A trigger's contact points are never read (only whether its pair touches), so they are left as they
    // were until the boxes come close to parting, when Bullet's search takes over again and refreshes them.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        auto& self = static_cast<LayerDispatcher&>(dispatcher);
        if (self.skipSettled && pair.m_algorithm && self.Settled(pair)) {
            ++self.skipped;
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
    bool Settled(const btBroadphasePair& pair) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const PhysicsBody* ba = BodyOf(a);
        const PhysicsBody* bb = BodyOf(b);
        if (!ba || !bb)
            return false;
        btTransform poseA, poseB;
        btVector3 halfA, halfB;
        if (!ba->SingleBox(poseA, halfA) || !bb->SingleBox(poseB, halfB))
            return false;
        manifolds_.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds_);
        if (manifolds_.size() != 1)
            return false;
        const int contacts = manifolds_[0]->getNumContacts();
        if (contacts == 0) {
            // Bullet would have found nothing for them: within its margins and the contact threshold of
            // touching, and a centimetre more for rounding.
            const btScalar gap = a->getCollisionShape()->getMargin() + b->getCollisionShape()->getMargin() +
                                 manifolds_[0]->getContactBreakingThreshold() + btScalar(0.01);
            return BoxesApartBy(poseA, halfA, poseB, halfB, gap);
        }
        if (a->hasContactResponse() && b->hasContactResponse())
            return false;  // a solid pair's contact points are what the solver pushes apart
        btVector3 coreA, coreB;
        if (!Core(*a, halfA, coreA) || !Core(*b, halfB, coreB))
            return false;
        return !BoxesApartBy(poseA, coreA, poseB, coreB, btScalar(-0.01));
    }
    // The box a shape's search works on: a box shape's margin lies inside its extents, a hull's outside.
    static bool Core(const btCollisionObject& o, const btVector3& half, btVector3& core) {
        const btCollisionShape& shape = *o.getCollisionShape();
        const btScalar inside = shape.getShapeType() == BOX_SHAPE_PROXYTYPE ? shape.getMargin() : btScalar(0);
        core = half - btVector3(inside, inside, inside);
        return core.x() > 0 && core.y() > 0 && core.z() > 0;
    }

    const std::array<std::uint32_t, PhysicsWorld::kLayerCount>& matrix_;
    btManifoldArray manifolds_;  // kept, so that asking allocates nothing
};

auto PairKey(const PhysicsBody* a, int partA, const PhysicsBody* b, int partB) {
    return std::make_tuple(a->id(), partA, b->id(), partB);
}

// Bullet's solver keeps its work lists from step to step and grows them when a step has more bodies or
// contacts than any before; on a road that happens now and then deep into a run (a pile-up, a car scraping
// the barrier), which would take the heap in a steady frame. Room for a crowded road is kept from the start.
// The lists' contents and order are Bullet's own, so what it solves is the same.
class ReservedSolver : public btSequentialImpulseConstraintSolver {
public:
    ReservedSolver() {
        m_tmpSolverBodyPool.reserve(kReservedBodies);
        m_tmpSolverContactConstraintPool.reserve(kReservedContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kReservedContacts);
        m_orderTmpConstraintPool.reserve(kReservedContacts);
        m_orderFrictionConstraintPool.reserve(2 * kReservedContacts);
    }
};

// Bullet's pair list and its hash tables grow when a step finds more pairs than any before. They are given
// room for a crowded road at the start, by adding stand-in pairs once and taking them out again; the list
// keeps its room, and pairs found later come in the same order as before.
void ReservePairs(btOverlappingPairCache& cache, btDispatcher& dispatcher) {
    std::vector<btBroadphaseProxy> proxies(kReservedPairs + 1);
    for (int i = 0; i <= kReservedPairs; ++i) {
        proxies[i].m_uniqueId = i + 1;
        proxies[i].m_collisionFilterGroup = 1;
        proxies[i].m_collisionFilterMask = -1;
    }
    for (int i = 1; i <= kReservedPairs; ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
    for (int i = kReservedPairs; i >= 1; --i)
        cache.removeOverlappingPair(&proxies[0], &proxies[i], &dispatcher);
}

}  // namespace

struct PhysicsWorld::Bullet {
    explicit Bullet(const std::array<std::uint32_t, kLayerCount>& matrix)
        : dispatcher(&config, matrix), filter(matrix), world(&dispatcher, &broadphase, &solver, &config) {
        ReservePairs(*world.getPairCache(), dispatcher);  // before the filter, which reads real objects
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Pairs are found once per step from the settled tree, not on every move: moving the origin shifts
        // every body one after another, which would otherwise meet bodies not yet shifted and make
        // short-lived pairs.
        broadphase.m_deferedcollide = true;
        world.setGravity(btVector3(0, kGravity, 0));
    }
    btDefaultCollisionConfiguration config;
    LayerDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    ReservedSolver solver;
    LayerFilter filter;
    btDiscreteDynamicsWorld world;
};

ContactEvent PhysicsWorld::Report(const Pair& p, ContactKind kind) {
    ContactEvent e;
    e.kind = kind;
    e.a = p.a;
    e.partA = p.partA;
    e.b = p.b;
    e.partB = p.partB;
    e.relativeVelocity = p.b->Velocity() - p.a->Velocity();
    return e;
}

PhysicsWorld::PhysicsWorld() {
    PhysicsMemory::Install();  // before Bullet's first allocation
    layerMatrix_.fill(0xffffffffu);
    bullet_ = std::make_unique<Bullet>(layerMatrix_);
    touching_.reserve(256);
    current_.reserve(256);
    events_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies still alive after the world are a programming error; detach what is left so Bullet can shut
    // down.
    btCollisionObjectArray& objects = bullet_->world.getCollisionObjectArray();
    for (int i = objects.size() - 1; i >= 0; --i) {
        auto* body = static_cast<PhysicsBody*>(objects[i]->getUserPointer());
        bullet_->world.removeCollisionObject(objects[i]);
        if (body)
            body->inWorld_ = false;
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamicsWorld() const {
    return bullet_->world;
}

std::unique_ptr<PhysicsBody> PhysicsWorld::CreateBody(const BodyDesc& desc) {
    std::unique_ptr<PhysicsBody> body(new PhysicsBody(*this, nextId_++, desc));
    AddBody(*body);
    return body;
}

void PhysicsWorld::AddBody(PhysicsBody& body) {
    if (body.inWorld_)
        return;
    if (btRigidBody* rb = body.rigidBody()) {
        bullet_->world.addRigidBody(rb);
        body.ApplyMassProperties();  // adding resets gravity and flags on the Bullet side
    } else {
        bullet_->world.addCollisionObject(body.collisionObject());
    }
    body.inWorld_ = true;
    BroadphaseChanged();
}

void PhysicsWorld::RemoveBody(PhysicsBody& body, std::vector<ContactEvent>& exits) {
    if (!body.inWorld_)
        return;
    for (const Pair& p : touching_)
        if (p.a == &body || p.b == &body)
            exits.push_back(Report(p, p.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit));
    std::erase_if(touching_, [&body](const Pair& p) { return p.a == &body || p.b == &body; });
    // Reports of this step not yet delivered no longer concern a body that has left.
    for (ContactEvent& e : events_)
        if (e.a == &body || e.b == &body)
            e.a = e.b = nullptr;
    if (btRigidBody* rb = body.rigidBody())
        bullet_->world.removeRigidBody(rb);
    else
        bullet_->world.removeCollisionObject(body.collisionObject());
    body.inWorld_ = false;
    BroadphaseChanged();
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    RL_ASSERT(layerA >= 0 && layerA < kLayerCount && layerB >= 0 && layerB < kLayerCount,
              "layer out of range");
    const std::uint32_t a = static_cast<std::uint32_t>(layerA & 31),
                        b = static_cast<std::uint32_t>(layerB & 31);
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    return (layerMatrix_[static_cast<size_t>(layerA & 31)] >> (layerB & 31)) & 1u;
}

void PhysicsWorld::SetSkipSettledBoxPairs(bool skip) {
    bullet_->dispatcher.skipSettled = skip;
}

int PhysicsWorld::skippedPairs() const {
    return bullet_->dispatcher.skipped;
}

void PhysicsWorld::RecenterOn(const glm::dvec3& near) {
    const glm::dvec3 target = glm::floor(near / kOriginStep + 0.5) * kOriginStep;
    if (target != origin_)
        ShiftOrigin(target - origin_);
}

void PhysicsWorld::ShiftOrigin(const glm::dvec3& delta) {
    const btVector3 d = bt::Vec(glm::vec3(delta));
    btCollisionObjectArray& objects = bullet_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        btTransform t = o->getWorldTransform();
        t.setOrigin(t.getOrigin() - d);
        if (btRigidBody* rb = btRigidBody::upcast(o)) {
            rb->setCenterOfMassTransform(t);
        } else {
            o->setWorldTransform(t);
        }
        btTransform it = o->getInterpolationWorldTransform();
        it.setOrigin(it.getOrigin() - d);
        o->setInterpolationWorldTransform(it);
    }
    origin_ += delta;
    bullet_->world.updateAabbs();
    BroadphaseChanged();
}

void PhysicsWorld::Step(float dt) {
    if (tracked_ && tracked_->inWorld()) {
        const glm::vec3 local = ToLocal(tracked_->Position());
        if (std::abs(local.x) > kOriginRange || std::abs(local.y) > kOriginRange ||
            std::abs(local.z) > kOriginRange)
            RecenterOn(tracked_->Position());
    }
    // One internal step of exactly dt: the frame loop already runs the fixed-step accumulator.
    bullet_->dispatcher.skipped = 0;
    bullet_->world.stepSimulation(dt, 0, dt);
    BroadphaseChanged();
    CollectTouching();
    Diff();
}

void PhysicsWorld::CollectTouching() {
    current_.clear();
    btDispatcher& dispatcher = bullet_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0)
            continue;
        auto* a = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
        if (!a || !b || a == b)
            continue;
        // A compound's child algorithms keep one manifold per child, tagged with the child index.
        const btManifoldPoint& point = m->getContactPoint(0);
        int partA = a->compound_ ? std::max(point.m_index0, 0) : 0;
        int partB = b->compound_ ? std::max(point.m_index1, 0) : 0;
        if (a->id() > b->id()) {
            std::swap(a, b);
            std::swap(partA, partB);
        }
        const bool trigger = a->type() == BodyType::Trigger || b->type() == BodyType::Trigger;
        current_.push_back(Pair{a, partA, b, partB, trigger});
    }
    auto less = [](const Pair& x, const Pair& y) {
        return PairKey(x.a, x.partA, x.b, x.partB) < PairKey(y.a, y.partA, y.b, y.partB);
    };
    std::sort(current_.begin(), current_.end(), less);
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) {
                                   return x.a == y.a && x.partA == y.partA && x.b == y.b &&
                                          x.partB == y.partB;
                               }),
                   current_.end());
}

void PhysicsWorld::Diff() {
    events_.clear();
    auto emit = [this](const Pair& p, ContactKind kind) { events_.push_back(Report(p, kind)); };
    size_t i = 0, j = 0;
    while (i < touching_.size() || j < current_.size()) {
        if (j == current_.size() ||
            (i < touching_.size() &&
             PairKey(touching_[i].a, touching_[i].partA, touching_[i].b, touching_[i].partB) <
                 PairKey(current_[j].a, current_[j].partA, current_[j].b, current_[j].partB))) {
            emit(touching_[i], touching_[i].trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit);
            ++i;
        } else if (i == touching_.size() ||
                   PairKey(current_[j].a, current_[j].partA, current_[j].b, current_[j].partB) <
                       PairKey(touching_[i].a, touching_[i].partA, touching_[i].b, touching_[i].partB)) {
            emit(current_[j], current_[j].trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter);
            ++j;
        } else {
            if (!current_[j].trigger)
                emit(current_[j], ContactKind::CollisionStay);
            ++i;
            ++j;
        }
    }
    touching_.swap(current_);
}

}  // namespace engine
