/*
 * Builds a camera's matrices and six clip planes once, then tests bounding spheres against them.
 * The planes are camera-relative, so the Sees overloads first move world-space centres by the
 * camera position and then call Intersects. Layer masks and other cheap checks run before the
 * sphere tests.
 */
#include "engine/render/Frustum.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

Frustum::Frustum(const CameraView& camera, float aspect)
    : origin_(camera.position), cullingMask_(camera.cullingMask) {
    // Near stays above zero and far beyond near, otherwise the projection would divide by zero.
    const float nearClip = std::max(camera.nearClip, 1e-3f);
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    // For a unit quaternion the conjugate is the inverse, turning world directions into view
    // directions. Translation is left out because inputs are camera-relative.
    view_ = glm::mat4_cast(glm::conjugate(glm::normalize(camera.rotation)));
    // Left-handed perspective: view-space +z goes into the screen and +x stays on the right.
    projection_ = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)),
                                        std::max(aspect, 1e-3f), nearClip, farClip);
    // Negates clip-space y before the planes are derived, so they match the flipped image. This
    // also reverses triangle winding on screen.
    if (camera.flipY)
        for (int c = 0; c < 4; ++c) projection_[c][1] = -projection_[c][1];
    viewProjection_ = projection_ * view_;
    const glm::mat4& m = viewProjection_;
    // glm stores columns first, so a row is gathered across all four. A point is inside when -w <=
    // x <= w, which gives row 3 plus or minus row 0, and likewise for y and z.
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes_[0] = row(3) + row(0);
    planes_[1] = row(3) - row(0);
    planes_[2] = row(3) + row(1);
    planes_[3] = row(3) - row(1);
    planes_[4] = row(3) + row(2);
    planes_[5] = row(3) - row(2);
    // Unit normals make the plane result a true distance, comparable with a radius.
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::Intersects(const glm::vec3& center, float radius) const {
    // A sphere is rejected only when wholly behind one plane, so one near a frustum corner may
    // pass while out of view.
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), center) + p.w < -radius)
            return false;
    return true;
}

void Frustum::Sphere(const Mesh& mesh, const glm::mat4& model, glm::vec3& center, float& radius) {
    center = glm::vec3(model * glm::vec4(mesh.bounds().center(), 1.0f));
    // The largest axis scale keeps the sphere big enough under uneven scaling: scales 1, 2, 3 turn
    // radius 0.5 into 1.5.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    radius = mesh.boundingRadius() * scale;
}

bool Frustum::Sees(const glm::vec3& center, float radius, std::uint32_t layerMask) const {
    if ((layerMask & cullingMask_) == 0)
        return false;
    // Subtracts in double and narrows afterwards, limiting precision loss far from the world
    // origin.
    return Intersects(glm::vec3(glm::dvec3(center) - origin_), radius);
}

bool Frustum::Sees(const DrawItem& item) const {
    if (!item.visible || !item.mesh || !item.material || (item.layerMask & cullingMask_) == 0)
        return false;
    if (item.mesh->indices().empty())
        return false;
    glm::vec3 center;
    float radius = 0.0f;
    Sphere(*item.mesh, item.model, center, radius);
    return Sees(center, radius, item.layerMask);
}

bool Frustum::Sees(const LineItem& line) const {
    if (line.points.size() < 2 || (line.layerMask & cullingMask_) == 0)
        return false;
    return Intersects(glm::vec3(glm::dvec3(line.center) - origin_), line.radius);
}

void Frustum::Mark(std::span<const DrawItem> items, std::span<std::uint8_t> visible) const {
    // Stops at the shorter span. Marks only add, so calls for several cameras can share one array.
    const size_t n = std::min(items.size(), visible.size());
    for (size_t i = 0; i < n; ++i)
        if (Sees(items[i]))
            visible[i] = 1;
}

}  // namespace engine
