#pragma once
// Conversions between glm and Bullet. The game's axes go to Bullet unchanged: both libraries use the same
// formulas for rotations and cross products, and mechanics is mirror-symmetric, so simulating the game's
// left-handed frame as is gives the mirror image of a right-handed run, which is the same motion. The one
// place where handedness shows is a sign convention (the vehicle's steering), handled where it is used.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bt {

inline btVector3 Vec(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 Vec(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion Quat(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat Quat(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(Quat(q), Vec(p));
}

}  // namespace engine::bt
