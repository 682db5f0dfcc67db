/*
 * Turns lines and spheres into one coloured triangle list on the CPU and draws it with a single
 * indexed call. Begin empties the lists and sets the eye, the Add methods append vertices and
 * indices relative to that eye, and Draw uploads them once and can then repeat the draw. Geometry
 * has to be added between Begin and the first Draw, because Draw does not upload again until the
 * next Begin. Draw sets no shader, blend or depth state, so the caller has that ready.
 */
#include "engine/render/RibbonBatch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>

#include "engine/render/GlContext.h"

namespace engine {

namespace {

// Miters longer than this many half-widths are cut short, so a hairpin does not throw a spike.
constexpr float kMiterLimit = 2.0f;
constexpr float kPi = 3.14159265358979f;

// A vector of length 1e-6 or less, or one whose length is NaN, fails the comparison and yields the
// fallback instead of a division by zero.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

}  // namespace

// GL names mean something only in the context that made them. After a context is replaced, the
// same numbers could belong to other objects, so they are deleted only while the generation still
// matches.
RibbonBatch::~RibbonBatch() {
    if (!vao_ || !GlContext::alive() || generation_ != GlContext::generation())
        return;
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

// The origin must be the eye itself: AddRibbon uses each relative point as its view ray. Clearing
// keeps the vectors' capacity for the next frame.
void RibbonBatch::Begin(const glm::dvec3& origin, const glm::vec3& forward) {
    origin_ = origin;
    forward_ = SafeNormalize(forward, glm::vec3(0.0f, 0.0f, 1.0f));
    vertices_.clear();
    indices_.clear();
    uploaded_ = false;
}

// Two vertices a point, each side of it across the view: side = tangent x (point - eye), averaged over the
// two segments that meet there and lengthened by the miter so the ribbon keeps its width round corners.
template <class Width, class Color>
void RibbonBatch::AddRibbon(std::span<const glm::vec3> points, bool loop, Width width, Color color) {
    scratch_.clear();
    for (const glm::vec3& p : points) {
        // Subtracts in double and narrows afterwards, so a small offset from a distant eye keeps
        // its precision.
        const glm::vec3 rel(glm::dvec3(p) - origin_);
        // A non-finite point is left out and its neighbours are joined directly.
        if (!std::isfinite(rel.x) || !std::isfinite(rel.y) || !std::isfinite(rel.z))
            continue;
        // Dropping repeated points keeps every segment longer than zero, which the plain normalize
        // calls below rely on.
        if (scratch_.empty() || glm::length(rel - scratch_.back()) > 1e-5f)
            scratch_.push_back(rel);
    }
    // A loop whose caller repeated the first point at the end would otherwise close with a
    // zero-length segment.
    if (loop && scratch_.size() > 2 && glm::length(scratch_.back() - scratch_.front()) <= 1e-5f)
        scratch_.pop_back();
    const size_t n = scratch_.size();
    if (n < 2)
        return;
    loop = loop && n > 2;
    // The first point is emitted twice, at t = 0 and t = 1, so width and colour can differ at the
    // seam. A loop of 4 points gives 5 vertex pairs and 4 segments.
    const size_t count = loop ? n + 1 : n;  // a loop comes back to its first point
    const auto at = [&](size_t i) -> const glm::vec3& { return scratch_[i % n]; };

    float total = 0.0f;
    for (size_t i = 1; i < count; ++i) total += glm::length(at(i) - at(i - 1));
    total = std::max(total, 1e-6f);

    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // Stands in when a segment points straight at the eye and its cross product vanishes; later
    // points reuse the previous side, so the ribbon does not twist there.
    glm::vec3 lastSide(0.0f, 1.0f, 0.0f);
    float along = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3& p = at(i);
        if (i > 0)
            along += glm::length(p - at(i - 1));
        const bool hasIn = i > 0 || loop;
        const bool hasOut = i + 1 < count || loop;
        // In a loop, index 0 and index n are the same point, so the neighbours skip over that
        // copy: n - 1 comes before the first, 1 after the last.
        const glm::vec3 in = hasIn ? glm::normalize(p - at(i == 0 ? n - 1 : i - 1)) : glm::vec3(0.0f);
        const glm::vec3 out = hasOut ? glm::normalize(at(i + 1 == count ? 1 : i + 1) - p) : glm::vec3(0.0f);
        const glm::vec3 sideIn = hasIn ? SafeNormalize(glm::cross(in, p), lastSide) : glm::vec3(0.0f);
        const glm::vec3 sideOut = hasOut ? SafeNormalize(glm::cross(out, p), lastSide) : glm::vec3(0.0f);
        // On a full reversal the two sides cancel out, and the outgoing one is used alone.
        glm::vec3 side = SafeNormalize(sideIn + sideOut, hasOut ? sideOut : sideIn);
        float miter = 1.0f;
        // The dot product is the cosine of half the turn. A 90 degree corner gives 0.707 and a
        // miter of 1.41; the limit of 2 takes over beyond a 120 degree turn.
        if (hasIn && hasOut)
            miter = std::min(1.0f / std::max(glm::dot(side, sideOut), 1e-3f), kMiterLimit);
        lastSide = side;
        const float t = along / total;
        const float half = 0.5f * width(t, p) * miter;
        const glm::vec4 c = color(t);
        vertices_.push_back({p + side * half, c});
        vertices_.push_back({p - side * half, c});
    }
    for (std::uint32_t k = 0; k + 1 < count; ++k) {
        // Each segment joins its vertex pair to the next one with two triangles; base shifts them
        // past shapes already in the batch.
        const std::uint32_t v = base + 2 * k;
        indices_.insert(indices_.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
    }
}

void RibbonBatch::AddLine(std::span<const glm::vec3> points, bool loop, float startWidth, float endWidth,
                          const glm::vec4& startColor, const glm::vec4& endColor) {
    AddRibbon(
        points, loop, [&](float t, const glm::vec3&) { return startWidth + (endWidth - startWidth) * t; },
        [&](float t) { return startColor + (endColor - startColor) * t; });
}

// Width grows with depth along the forward axis, so the line covers the same number of pixels at
// any distance: 2 pixels at 0.001 per unit depth and depth 50 is 0.1 units. Depth is held to at
// least 0.01, which keeps the width positive for points beside or behind the eye.
void RibbonBatch::AddScreenLine(std::span<const glm::vec3> points, bool loop, float pixels,
                                float pixelAtUnitDepth, const glm::vec4& color) {
    const float scale = pixels * pixelAtUnitDepth;
    AddRibbon(
        points, loop,
        [&](float, const glm::vec3& p) { return scale * std::max(glm::dot(p, forward_), 1e-2f); },
        [&](float) { return color; });
}

void RibbonBatch::AddSphere(const glm::vec3& center, float radius, const glm::vec4& color) {
    constexpr int kRings = 10, kSegments = 16;
    const glm::vec3 rel(glm::dvec3(center) - origin_);
    // Written as a negated comparison so that a NaN radius is rejected too.
    if (!(radius > 0.0f) || !std::isfinite(rel.x) || !std::isfinite(rel.y) || !std::isfinite(rel.z))
        return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (int r = 0; r <= kRings; ++r) {
        const float theta = kPi * static_cast<float>(r) / kRings;
        // The last column repeats the first, giving 17 vertices a ring, so the quads below need no
        // wrap-around.
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / kSegments;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi));
            // A little shade from above, so a solid ball reads as round.
            const float shade = 0.75f + 0.25f * n.y;
            vertices_.push_back({rel + n * radius, glm::vec4(glm::vec3(color) * shade, color.a)});
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // For r = 1 and s = 2, a is base + 19 and b, directly below on the next ring, is base
            // + 36.
            const std::uint32_t a = base + static_cast<std::uint32_t>(r * (kSegments + 1) + s);
            const std::uint32_t b = a + kSegments + 1;
            indices_.insert(indices_.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

void RibbonBatch::Draw() {
    if (indices_.empty())
        return;
    if (vao_ && generation_ != GlContext::generation()) {
        vao_ = vbo_ = ibo_ = 0;  // names of a context that is gone
        // Zero sizes force the next upload to allocate storage for the new buffers.
        vboBytes_ = iboBytes_ = 0;
    }
    if (!vao_) {
        generation_ = GlContext::generation();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The vertex array records this index buffer binding, which is why the upload below binds
        // only the vertex buffer again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
    }
    glBindVertexArray(vao_);
    if (uploaded_) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        return;
    }
    uploaded_ = true;
    const size_t vertexBytes = vertices_.size() * sizeof(Vertex);
    const size_t indexBytes = indices_.size() * sizeof(std::uint32_t);
    // Grow by doubling; otherwise the same storage is written again, with no new buffer each frame.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vertexBytes > vboBytes_) {
        // With 100 bytes held, a need of 120 allocates 200, and a need of 300 allocates 300.
        vboBytes_ = std::max(vertexBytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices_.data());
    if (indexBytes > iboBytes_) {
        iboBytes_ = std::max(indexBytes, iboBytes_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}  // namespace engine
