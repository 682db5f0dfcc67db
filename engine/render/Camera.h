#pragma once
/// A camera on its object's transform (looking down the object's +z). Enabled cameras render every frame in
/// ascending depth; after each render its post-render callbacks run (they may disable the camera).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;  ///< lower depth renders first
    ClearFlags clearFlags = ClearFlags::Sky;
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  ///< viewport as fractions of the screen
    std::uint32_t cullingMask = ~0u;         ///< bit n draws objects of layer n
    /// When set (Texture::RenderCube), the camera draws the world around its position into this cube map
    /// instead of onto the screen.
    std::shared_ptr<Texture> targetCube;

    /// Runs after every render of this camera; returns an id for RemovePostRender.
    int AddPostRender(std::function<void(Camera&)> callback);
    void RemovePostRender(int id);

    /// The first enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();
    /// Enabled cameras in active objects, in the order they were enabled.
    static const std::vector<Camera*>& all() { return cameras_; }

    /// This camera's view for the renderer, from the transform.
    CameraView View() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    void RunPostRender();

    // Shared so a callback may remove itself while it runs.
    std::vector<std::pair<int, std::shared_ptr<std::function<void(Camera&)>>>> postRender_;
    int nextId_ = 1;
    static inline std::vector<Camera*> cameras_;
};

}  // namespace engine
