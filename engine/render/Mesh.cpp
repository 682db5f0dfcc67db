/*
 * Holds triangles on the CPU, measures them, and puts them into OpenGL buffers when they are
 * drawn. SetData replaces the data and marks it dirty; Draw calls Upload, which makes new buffers
 * when the context's generation has changed and refills them when dirty. Buffer names are deleted
 * only in the generation that made them.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/geometric.hpp>

#include "engine/render/GlContext.h"

namespace engine {

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    SetData(std::move(vertices), std::move(indices));
}

Mesh::~Mesh() {
    ReleaseGpu();
}

void Mesh::SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    bounds_ = Bounds{};
    radius_ = 0.0f;
    if (!vertices_.empty()) {
        bounds_.min = bounds_.max = vertices_[0].position;
        for (const Vertex& v : vertices_) {
            bounds_.min = glm::min(bounds_.min, v.position);
            bounds_.max = glm::max(bounds_.max, v.position);
        }
        // The centre is known only once the box is complete, hence the second pass. Vertices at x
        // = 0, 1 and 4 give centre 2 and radius 2.
        const glm::vec3 c = bounds_.center();
        for (const Vertex& v : vertices_) radius_ = glm::max(radius_, glm::length(v.position - c));
    }
    dirty_ = true;
    revision_ = ++revisions_;
}

void Mesh::ReleaseGpu() const {
    // Names from a context that is gone died with it.
    if (uploadedGeneration_ != 0 && GlContext::alive() && uploadedGeneration_ == GlContext::generation()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    uploadedGeneration_ = 0;
}

void Mesh::Upload() const {
    if (uploadedGeneration_ != GlContext::generation()) {
        ReleaseGpu();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        uploadedGeneration_ = GlContext::generation();
        // New buffers are empty, so they need filling even if the data has not changed since the
        // last upload.
        dirty_ = true;
    }
    if (!dirty_)
        return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound first; Draw then binds only the
    // vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STATIC_DRAW);
    const auto attrib = [](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        // With a buffer bound, the pointer argument is a byte offset into it.
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(Vertex, position));
    attrib(1, 3, offsetof(Vertex, normal));
    attrib(2, 4, offsetof(Vertex, color));
    attrib(3, 2, offsetof(Vertex, uv));
    dirty_ = false;
}

void Mesh::Draw() const {
    if (indices_.empty() || !GlContext::alive())
        return;
    Upload();
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine
