#pragma once
/// A polyline drawn as a flat ribbon that always faces the camera: a route on the ground, a guide, a trail.
/// Its points are in world space (or, with useWorldSpace off, in its object's space, following the object);
/// the width and colour run from their start values at the first point to their end values at the last,
/// along the line's length. With loop on, the last point joins the first.
///
///     auto& route = object.AddComponent<engine::LineRenderer>();
///     route.SetPositions(corners);  // std::span<const glm::vec3>
///     route.loop = true;
///     route.startWidth = route.endWidth = 0.4f;
///     route.SetColor({1.0f, 0.8f, 0.1f, 1.0f});
///
/// Drawn by every camera whose culling mask holds the object's layer, and only where its bounds are inside
/// the camera's view; all lines of a frame go to the GPU in one batch. Headless nothing is drawn, but what
/// the cameras see is worked out the same way. Points are kept as set, so GetPosition returns what
/// SetPosition stored.

#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class LineRenderer : public Component {
public:
    float startWidth = 0.1f;  ///< world units across, at the first point
    float endWidth = 0.1f;    ///< at the last point
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    bool loop = false;          ///< join the last point back to the first
    bool useWorldSpace = true;  ///< false: points are in the object's space and move with it
    /// Drawn only while the debug view is on (engine::Gizmos): a route or guide shown for debugging, which
    /// appears and goes as the view is switched, whenever the line was made.
    bool debugView = false;

    /// Number of points; growing adds points at the origin, shrinking drops the last ones.
    void SetPositionCount(int count);
    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Sets point `index`; an index outside 0..positionCount()-1 is logged and ignored.
    void SetPosition(int index, glm::vec3 position);
    /// Replaces every point (the count becomes the span's size).
    void SetPositions(std::span<const glm::vec3> positions);
    /// Point `index` as stored; (0, 0, 0) with a log line outside the range.
    glm::vec3 GetPosition(int index) const;
    std::span<const glm::vec3> positions() const { return positions_; }

    /// Both ends the same width / colour.
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(glm::vec4 color) { startColor = endColor = color; }

    /// The points in world space, as drawn this frame (transformed when useWorldSpace is off); kept, so
    /// reading it every frame allocates nothing once it has grown.
    std::span<const glm::vec3> WorldPositions();

    /// Inside some camera's view in the last frame, drawn or headless: false while it is hidden by its
    /// layer, has fewer than two points, or is a debug-view line with the view off.
    bool isVisible() const { return visible_; }

    /// Enabled line renderers in active objects (in no particular order).
    static const std::vector<LineRenderer*>& all() { return renderers_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> world_;  // positions_ through the object's transform
    bool visible_ = false;
    int index_ = -1;
    static inline std::vector<LineRenderer*> renderers_;
};

}  // namespace engine
