#pragma once
/// The frame loop's drawing step: gathers the enabled MeshRenderers of the open scenes, renders every enabled
/// Camera in depth order, sends visibility notices, runs post-processing and then the UI drawers.
/// It also gathers the enabled LineRenderers and marks those a camera sees, and with a window and the debug
/// view on (Gizmos) asks every enabled component for its debug shapes and draws them over the main camera's
/// view. Headless there is no window: visibility is still worked out (for a 1280x720 screen) so the game
/// behaves the same; nothing is drawn.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include <chrono>

#include "engine/core/Loop.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderScaler.h"
#include "engine/render/Renderer.h"

namespace engine {

class Window;
class UiDrawContext;
class Camera;
class MeshRenderer;
class LineRenderer;
class Scene;
class GameObject;
struct WindowOptions;

class RenderSystem : public Subsystem {
public:
    /// Opens the window, renderer and UI drawing and registers with the frame loop; nullptr with `error`.
    static std::unique_ptr<RenderSystem> Create(const WindowOptions& options, std::string& error);
    /// No window: visibility only. Registers with the frame loop.
    static std::unique_ptr<RenderSystem> CreateHeadless(glm::ivec2 screenSize = {1280, 720});
    ~RenderSystem() override;

    /// The live system, nullptr when none exists.
    static RenderSystem* instance() { return instance_; }

    void Render() override;
    /// Shows the frame on the window (the presenter calls it after the loop's frame).
    void Present();
    /// Writes the last frame to a PNG; false with `error` headless or on failure.
    bool Screenshot(const std::filesystem::path& file, std::string& error);

    using UiDrawer = std::function<void(UiDrawContext&)>;
    /// Called every drawn frame between the UI's BeginFrame and EndFrame; returns an id for RemoveUiDrawer.
    int AddUiDrawer(UiDrawer drawer);
    void RemoveUiDrawer(int id);

    Window* window() const { return window_.get(); }
    Renderer* renderer() const { return renderer_.get(); }
    UiDrawContext* ui() const { return ui_.get(); }
    /// Drawable size in pixels (the headless size without a window).
    glm::ivec2 screenSize() const;
    /// Items drawn in the last frame (after gathering, before culling).
    int itemCount() const { return renderer_ ? static_cast<int>(items_.size()) : headlessItems_; }
    /// What the last frame was drawn with: the post pass (a camera with an enabled PostProcessLayer),
    /// multisampling and scale as RenderSettings and the dynamic resolution chose them.
    const RenderQuality& quality() const { return quality_; }
    const PostSettings& post() const { return post_; }

private:
    RenderSystem();
    void GatherItems();
    void GatherSpheres();
    void GatherLines();
    void MarkLines();
    void CollectGizmos();

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiDrawContext> ui_;
    glm::ivec2 headlessSize_{1280, 720};
    std::vector<DrawItem> items_;
    std::vector<MeshRenderer*> owners_;
    std::vector<std::uint8_t> visible_;
    // Headless, only what is seen matters: one world-space sphere per renderer instead of its draw items,
    // kept in the renderer with whether it was seen (MeshRenderer::ViewCache).
    std::vector<MeshRenderer*> spheres_;
    int headlessItems_ = 0;
    unsigned gatheredHierarchy_ = 0;  // GameObject::hierarchyRevision() when they were gathered
    // What a headless frustum is made from, compared bit for bit with the last frame's: the same inputs
    // make the same frustum, so it is kept, and so is what it saw.
    struct ViewKey {
        glm::dvec3 position;
        glm::quat rotation;
        float fieldOfView, nearClip, farClip, aspect;
        std::uint32_t cullingMask, flipY;
    };
    static_assert(sizeof(ViewKey) == 64, "no padding: keys are compared byte for byte");
    std::vector<ViewKey> viewKeys_;  // the cameras of the last headless frame, in the order they looked
    std::vector<Frustum> frustums_;  // their frustums
    // Names the cameras' views of the last headless frame: it changes whenever any of them changes and is
    // never the same for two different sets of views, in this system or another.
    std::uint64_t viewEpoch_ = 0;
    static inline std::uint64_t viewEpochs_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<LineItem> lines_;
    std::vector<LineRenderer*> lineOwners_;   // the renderer of each of lines_
    std::vector<std::uint8_t> linesVisible_;  // seen by some camera this frame, one flag per line
    std::vector<Scene*> scenes_;              // the open scenes, while collecting debug shapes
    std::vector<GameObject*> objects_;        // their objects
    RenderQuality quality_;
    PostSettings post_;
    RenderScaler scaler_;
    std::chrono::steady_clock::time_point lastPresent_{};
    std::vector<std::pair<int, std::shared_ptr<UiDrawer>>> drawers_;  // shared: a drawer may remove itself
    int nextDrawerId_ = 1;
    static inline RenderSystem* instance_ = nullptr;
};

}  // namespace engine
