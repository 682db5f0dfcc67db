#pragma once
/// What a camera sees: its view and projection in camera-relative space, and per-item frustum tests with
/// bounding spheres. Pure math, so headless runs get the same visibility as drawn ones.

#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct CameraView;
struct DrawItem;
struct LineItem;
class Mesh;

class Frustum {
public:
    /// The camera's frustum for a viewport of the given aspect (width / height).
    Frustum(const CameraView& camera, float aspect);

    /// Projection * view rotation: maps camera-relative world positions (world minus camera position) to clip
    /// space. The world is left-handed; the projection keeps +x on the right of the screen and +z into it.
    const glm::mat4& viewProjection() const { return viewProjection_; }
    const glm::mat4& projection() const { return projection_; }
    const glm::mat4& view() const { return view_; }

    /// Sphere in camera-relative coordinates against the six planes.
    bool Intersects(const glm::vec3& center, float radius) const;
    /// True if the item is drawable by this camera (visible flag, layer, inside the frustum).
    bool Sees(const DrawItem& item) const;
    /// A drawable mesh's sphere in world space: on a layer this camera draws and inside the frustum.
    bool Sees(const glm::vec3& center, float radius, std::uint32_t layerMask) const;
    /// The world-space sphere Sees(DrawItem) tests for a mesh drawn with `model`.
    static void Sphere(const Mesh& mesh, const glm::mat4& model, glm::vec3& center, float& radius);
    /// True if the line is drawable by this camera (layer, its bounding sphere inside the frustum).
    bool Sees(const LineItem& line) const;
    /// Sets visible[i] to 1 for each item this camera sees (others are left as they are).
    void Mark(std::span<const DrawItem> items, std::span<std::uint8_t> visible) const;

private:
    glm::dvec3 origin_;
    std::uint32_t cullingMask_;
    glm::mat4 view_, projection_, viewProjection_;
    glm::vec4 planes_[6];
};

}  // namespace engine
