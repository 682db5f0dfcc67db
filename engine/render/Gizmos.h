#pragma once
/// Debug shapes a component draws over the 3-D view from its OnDrawGizmos: lines, rays and spheres in
/// world space, in the colour last set. The view is on with `--debug-draw` (or the script's `debug-draw on`);
/// then every frame that is drawn first asks each enabled component of the open scenes for its shapes, then
/// draws them over the scene with the depth test off (what lies behind a wall shows through, fainter), before
/// the UI. With the view off, or headless where nothing is drawn, OnDrawGizmos is never called, so shapes
/// cost nothing in play.
///
///     void CarAI::OnDrawGizmos() {
///         engine::Gizmos::SetColor({1, 0, 0, 1});
///         engine::Gizmos::DrawWireSphere(waypoint, 2.0f);
///     }
///
/// Calls outside OnDrawGizmos are ignored. The colour starts white for every component.

#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::Gizmos {

void SetColor(glm::vec4 color);
glm::vec4 color();
/// A line from `from` to `to`.
void DrawLine(glm::vec3 from, glm::vec3 to);
/// A line from `from` along `direction` (its length is the ray's length).
void DrawRay(glm::vec3 from, glm::vec3 direction);
/// A filled sphere.
void DrawSphere(glm::vec3 center, float radius);
/// A sphere's outline: its three great circles round the world axes.
void DrawWireSphere(glm::vec3 center, float radius);

/// True while the debug view is on (it is never on headless).
bool Enabled();
void SetEnabled(bool enabled);

// ---- for the renderer

/// One collected shape.
struct Shape {
    enum class Kind { Line, Sphere, WireSphere };
    Kind kind = Kind::Line;
    glm::vec3 a{0.0f};  ///< the line's start or the sphere's centre
    glm::vec3 b{0.0f};  ///< the line's end
    float radius = 0.0f;
    glm::vec4 color{1.0f};
};
/// Opens a frame's collection (clears the last one); drawing calls count only until End.
void Begin();
/// Before each component's OnDrawGizmos: the colour back to white.
void BeginComponent();
void End();
/// What the last collection gathered.
std::span<const Shape> Collected();

}  // namespace engine::Gizmos
