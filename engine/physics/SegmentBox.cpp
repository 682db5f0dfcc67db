/*
 * Clips the segment against the box's three slabs in the box's own frame, then turns the struck
 * face's normal back to world space. The shape is cast unchecked, so callers must make sure it is
 * a btBoxShape.
 */
#include "engine/physics/SegmentBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <btBulletCollisionCommon.h>

namespace engine::bt {

bool SegmentBoxHit(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                   btScalar& fraction, btVector3& normalWorld) {
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btTransform& pose = object.getWorldTransform();
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 origin = pose.invXform(from);
    const btVector3 dir = pose.getBasis().transpose() * (to - from);
    btScalar enter = 0.0f, leave = 1.0f;
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(dir[a]) < 1e-9f) {
            if (std::abs(origin[a]) > half[a])
                return false;
            continue;
        }
        btScalar t0 = (-half[a] - origin[a]) / dir[a];
        btScalar t1 = (half[a] - origin[a]) / dir[a];
        if (t0 > t1)
            std::swap(t0, t1);
        // The latest entry decides the face: with half 1, origin 3 and dir -4, t0 becomes 0.5
        // after the swap, and the normal is +1.
        if (t0 > enter) {
            enter = t0;
            axis = a;
        }
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    // No slab was entered after fraction 0, so a start exactly on a face counts as no hit too.
    if (axis < 0)
        return false;
    btVector3 normal(0, 0, 0);
    normal[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
    fraction = enter;
    normalWorld = pose.getBasis() * normal;
    return true;
}

}  // namespace engine::bt
