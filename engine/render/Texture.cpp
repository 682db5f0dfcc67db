/*
 * Makes textures as plain pixel arrays and sends them to GL the first time Bind or Id needs them.
 * Upload stores the context generation beside the GL name; when the generation differs later, it
 * uploads again from the pixels, which stay in memory for that purpose. Render cubes hold no
 * pixels and only get storage. The factories need no GL context.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <iterator>

#include "engine/platform/Storage.h"
#include "engine/render/GlContext.h"

namespace engine {

// Returns nullptr unless the array holds exactly four bytes per pixel: a 2 x 3 image needs 24.
// Upload relies on this, since GL reads that many bytes without checking.
std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->pixels_[0] = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::FromMemory(const void* bytes, size_t size, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds, which the
    // size computed below depends on.
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h,
                                          &channels, 4);
    if (!data) {
        error = std::string("cannot decode image: ") + stbi_failure_reason();
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file, std::string& error) {
    // 64 MiB is 67,108,864 bytes, which fits the int that FromMemory casts the size to.
    constexpr std::size_t kMaxImageBytes = 64u << 20;
    std::string bytes;
    if (!Storage::ReadText(file, bytes, kMaxImageBytes)) {
        error = "cannot open image " + file.string();
        return nullptr;
    }
    auto t = FromMemory(bytes.data(), bytes.size(), error);
    if (!t)
        error += " (" + file.string() + ")";
    return t;
}

// All six faces must have the full size; one wrong face rejects the whole cube.
std::shared_ptr<Texture> Texture::Cube(int size, std::array<std::vector<std::uint8_t>, 6> faces) {
    if (size <= 0)
        return nullptr;
    for (const auto& f : faces)
        if (f.size() != static_cast<size_t>(size) * size * 4)
            return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->kind_ = Kind::Cube;
    t->width_ = t->height_ = size;
    t->pixels_ = std::move(faces);
    return t;
}

// Colours each texel by the height of its direction, so the result has no seams at face edges
// beyond the texel spacing.
std::shared_ptr<Texture> Texture::GradientCube(const glm::vec3& top, const glm::vec3& horizon,
                                               const glm::vec3& bottom, int size) {
    std::array<std::vector<std::uint8_t>, 6> faces;
    for (int face = 0; face < 6; ++face) {
        faces[face].resize(static_cast<size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Samples at texel centres: with size 32, x = 0 gives -0.96875 and x = 31 gives
                // 0.96875, never the exact edge.
                const float s = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1.0f;
                const float t = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1.0f;
                // Texel direction by GL's cube-face layout.
                glm::vec3 d;
                switch (face) {
                    case 0:
                        d = {1.0f, -t, -s};
                        break;
                    case 1:
                        d = {-1.0f, -t, s};
                        break;
                    case 2:
                        d = {s, 1.0f, t};
                        break;
                    case 3:
                        d = {s, -1.0f, -t};
                        break;
                    case 4:
                        d = {s, -t, 1.0f};
                        break;
                    default:
                        d = {-s, -t, -1.0f};
                        break;
                }
                // The square root makes the upper blend leave the horizon quickly: a height of
                // 0.25 is already halfway to `top`. Below the horizon the blend is linear and
                // reaches full `bottom` at -0.25.
                const float up = glm::normalize(d).y;
                const glm::vec3 c = up >= 0.0f ? glm::mix(horizon, top, std::sqrt(up))
                                               : glm::mix(horizon, bottom, std::min(1.0f, -up * 4.0f));
                std::uint8_t* px = &faces[face][(static_cast<size_t>(y) * size + x) * 4];
                // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 128.
                for (int k = 0; k < 3; ++k)
                    px[k] = static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
                px[3] = 255;
            }
        }
    }
    return Cube(size, std::move(faces));
}

// Sizes below 1 become 1. The pixel arrays stay empty, which makes Upload allocate faces with
// undefined contents until something is rendered into them.
std::shared_ptr<Texture> Texture::RenderCube(int size) {
    std::shared_ptr<Texture> t(new Texture());
    t->kind_ = Kind::Cube;
    t->renderTarget_ = true;
    t->width_ = t->height_ = std::max(1, size);
    return t;
}

// A name from another generation is not deleted, because the same number may belong to a different
// object in the current context.
Texture::~Texture() {
    if (id_ && GlContext::alive() && uploadedGeneration_ == GlContext::generation())
        glDeleteTextures(1, &id_);
}

// Does nothing while the name belongs to the current generation. Otherwise it leaves the new
// texture bound on whichever unit is active.
void Texture::Upload() const {
    if (uploadedGeneration_ == GlContext::generation() && id_)
        return;
    glGenTextures(1, &id_);
    uploadedGeneration_ = GlContext::generation();
    if (kind_ == Kind::Texture2D) {
        glBindTexture(GL_TEXTURE_2D, id_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels_[0].data());
        // The minifying filter below reads mipmaps; without these levels the texture would be
        // incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        glBindTexture(GL_TEXTURE_CUBE_MAP, id_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The six face targets are consecutive enum values in the order of `pixels_`. A null
        // pointer allocates storage without filling it.
        for (int face = 0; face < 6; ++face)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, width_, height_, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels_[face].empty() ? nullptr : pixels_[face].data());
        // No mipmaps are made for cubes, so the filter must not ask for them, as GL's default
        // does.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    }
}

unsigned Texture::Id() const {
    if (!GlContext::alive())
        return 0;
    Upload();
    return id_;
}

void Texture::Bind(int unit) const {
    if (!GlContext::alive())
        return;
    // The unit is selected before Upload, which binds the texture itself; the other way round it
    // would replace the binding of another unit.
    glActiveTexture(GL_TEXTURE0 + unit);
    Upload();
    glBindTexture(kind_ == Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, id_);
}

}  // namespace engine
