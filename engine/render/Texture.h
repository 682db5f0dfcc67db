#pragma once
/// An RGBA8 image (2-D) or a cube map of six square faces. Pixels stay on the CPU until first bound, so
/// textures can be made headless.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Texture {
public:
    enum class Kind { Texture2D, Cube };

    /// From tightly packed RGBA8 rows, top row first.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// Decodes a PNG (or any format stb_image reads); nullptr with `error` when unreadable.
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Texture> FromMemory(const void* bytes, size_t size, std::string& error);
    /// A cube map from six RGBA8 faces in GL order (+x, -x, +y, -y, +z, -z), each size x size.
    static std::shared_ptr<Texture> Cube(int size, std::array<std::vector<std::uint8_t>, 6> faces);
    /// A reflection cube of a sky: `top` straight up, `horizon` around, `bottom` below.
    static std::shared_ptr<Texture> GradientCube(const glm::vec3& top, const glm::vec3& horizon,
                                                 const glm::vec3& bottom, int size = 32);

    /// An empty cube map of six size x size faces that a camera renders into (Camera::targetCube).
    static std::shared_ptr<Texture> RenderCube(int size);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    Kind kind() const { return kind_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Uploads if needed and binds to a texture unit.
    void Bind(int unit) const;
    /// The GL name, uploading first if needed (0 without a context).
    unsigned Id() const;
    bool renderTarget() const { return renderTarget_; }

private:
    Texture() = default;
    void Upload() const;

    Kind kind_ = Kind::Texture2D;
    bool renderTarget_ = false;
    int width_ = 0, height_ = 0;
    std::array<std::vector<std::uint8_t>, 6> pixels_;  // one entry for 2-D textures
    mutable unsigned id_ = 0;
    mutable unsigned uploadedGeneration_ = 0;
};

}  // namespace engine
