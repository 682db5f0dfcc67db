/*
 * Collects debug shapes in one shared list between Begin and End, for reading through Collected.
 * Each shape takes the colour current when it is added. Nothing here locks, so calls must not
 * overlap across threads.
 */
#include "engine/render/Gizmos.h"

#include <vector>

namespace engine::Gizmos {

namespace {

struct State {
    bool enabled = false;
    bool collecting = false;
    glm::vec4 color{1.0f};
    std::vector<Shape> shapes;  // kept between frames: collecting allocates nothing once grown
};

State& S() {
    static State s;
    return s;
}

void Add(Shape::Kind kind, glm::vec3 a, glm::vec3 b, float radius) {
    State& s = S();
    // Draw calls outside Begin and End are dropped.
    if (s.collecting)
        s.shapes.push_back({kind, a, b, radius, s.color});
}

}  // namespace

void SetColor(glm::vec4 c) {
    S().color = c;
}

glm::vec4 color() {
    return S().color;
}

void DrawLine(glm::vec3 from, glm::vec3 to) {
    Add(Shape::Kind::Line, from, to, 0.0f);
}

void DrawRay(glm::vec3 from, glm::vec3 direction) {
    Add(Shape::Kind::Line, from, from + direction, 0.0f);
}

void DrawSphere(glm::vec3 center, float radius) {
    if (radius > 0.0f)
        Add(Shape::Kind::Sphere, center, center, radius);
}

void DrawWireSphere(glm::vec3 center, float radius) {
    if (radius > 0.0f)
        Add(Shape::Kind::WireSphere, center, center, radius);
}

bool Enabled() {
    return S().enabled;
}

void SetEnabled(bool enabled) {
    State& s = S();
    s.enabled = enabled;
    // Clears the shapes but leaves `collecting` as it is.
    if (!enabled)
        s.shapes.clear();
}

void Begin() {
    State& s = S();
    s.shapes.clear();
    s.collecting = true;
    s.color = glm::vec4(1.0f);
}

// Resets the colour so one component's choice doesn't carry into the next.
void BeginComponent() {
    S().color = glm::vec4(1.0f);
}

void End() {
    S().collecting = false;
}

std::span<const Shape> Collected() {
    // The span views the live list; Begin, disabling or further drawing can invalidate it.
    return S().shapes;
}

}  // namespace engine::Gizmos
