#pragma once
// The exact hit of a segment on a box collider. Bullet casts rays at convex shapes iteratively, to a
// tolerance that depends on where the shape lies in the world; the road and most ground are boxes, so wheels
// on them use this slab intersection instead, which is exact far down the road as well as near the origin.

#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace engine::bt {

/// Where the segment from -> to enters `object` (a collider with a btBoxShape): the share of the segment and
/// the struck face's world normal. False when it misses, or when it starts inside the box.
bool SegmentBoxHit(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                   btScalar& fraction, btVector3& normalWorld);

}  // namespace engine::bt
