#pragma once
/// Draws frames: for each camera, the visible opaque items front to back, lit by one directional light with
/// hemisphere ambient and linear fog, blob shadows under items that cast one, the sky gradient behind them
/// (only where nothing was drawn), blended items last; then, when the quality asks for it, one
/// post-processing pass (chromatic aberration, colour grade, vignette, bloom) onto the window.
///
/// The cheapest quality (no multisampling, no post-processing, full scale) draws straight into the window's
/// framebuffer. Otherwise the 3-D view goes into an offscreen target (multisampled, or smaller than the
/// window) and reaches the window through the post pass or a blit. The UI is always drawn onto the window
/// at full resolution, and screenshots read the window.
///
/// Lines (LineItem) are drawn by each camera after the sky, as camera-facing ribbons batched into one draw.
/// Debug shapes (DrawGizmos) go over the last camera's view with the depth test off: full strength where
/// they are in front, faint where something hides them.
///
/// Frame: BeginFrame, RenderCamera per camera (in depth order), [DrawGizmos], EndScene, [UI], Present.
/// Geometry is drawn relative to the camera (positions are subtracted in double precision first), so objects
/// 100 000 units down the road do not jitter. The per-frame path allocates nothing once buffers have grown.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Gizmos.h"

namespace engine {

class Window;
class Mesh;
class Material;
class Texture;

/// One thing to draw this frame.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    std::uint32_t layerMask = 1;  ///< drawn by cameras whose culling mask shares a bit
    bool visible = true;
    bool castShadow = false;
};

/// One line to draw this frame: a ribbon through world points (LineRenderer fills these).
struct LineItem {
    std::span<const glm::vec3> points;  ///< world space
    float startWidth = 0.1f, endWidth = 0.1f;
    glm::vec4 startColor{1.0f}, endColor{1.0f};
    bool loop = false;
    std::uint32_t layerMask = 1;
    glm::vec3 center{0.0f};  ///< a sphere round every point, widths included: what culling tests
    float radius = 0.0f;
};

enum class ClearFlags { Sky, SolidColor, DepthOnly, Nothing };

struct CameraView {
    glm::dvec3 position{0.0};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< identity looks down +z with +y up
    float fieldOfView = 60.0f;                   ///< vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  ///< x, y, width, height as fractions of the screen (y up)
    ClearFlags clear = ClearFlags::Sky;
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t cullingMask = ~0u;
    bool flipY = false;  ///< the picture upside down (cube faces follow GL's layout)
};

/// Light, fog, sky and shadows of the scene.
struct Environment {
    glm::vec3 lightDirection{-0.4f, -0.8f, 0.45f};  ///< the way the light travels
    glm::vec3 lightColor{1.0f, 0.93f, 0.8f};
    float lightIntensity = 0.75f;
    glm::vec3 ambientSky{0.42f, 0.46f, 0.54f};
    glm::vec3 ambientGround{0.24f, 0.22f, 0.2f};
    bool fog = true;
    glm::vec3 fogColor{0.81f, 0.905f, 0.968f};
    float fogStart = 80.0f;
    float fogEnd = 300.0f;
    glm::vec3 skyTop{0.369f, 0.659f, 0.910f};
    glm::vec3 skyHorizon{0.812f, 0.906f, 0.969f};
    float shadowPlaneY = 0.0f;     ///< blob shadows lie on this ground height
    float shadowStrength = 0.55f;  ///< darkness at the blob's centre, 0 to 1
};

/// What the post pass does; it runs only when RenderQuality::postProcessing is on.
struct PostSettings {
    float chromaticAberration = 0.0f;  ///< 0 off; 1 a clear colour fringe at the edges
    float saturation = 1.0f;
    float contrast = 1.0f;
    float exposure = 1.0f;
    glm::vec3 colorFilter{1.0f};  ///< multiplies the graded colour (a warm or cool cast)
    float vignette = 0.0f;        ///< 0 off, 1 strong darkening of the corners
    float bloom = 0.0f;           ///< 0 off; the strength of the glow around lamps, signs and highlights
};

/// How much the renderer spends per pixel.
struct RenderQuality {
    int samples = 0;              ///< multisampling asked for: 0, 2 or 4; never used on a software rasteriser
    bool postProcessing = false;  ///< the full-screen pass of PostSettings
    float renderScale = 1.0f;     ///< the 3-D view's resolution per axis, 0.5 to 1; the UI stays sharp
    bool vertexLighting = false;  ///< light at the vertices instead of per pixel (no per-pixel highlights)
};

struct RenderStats {
    int drawCalls = 0;
    int culled = 0;
    int shadows = 0;
    int lines = 0;        ///< line items drawn, summed over cameras
    int linesCulled = 0;  ///< line items outside a camera's view or culling mask
    int gizmos = 0;       ///< debug shapes drawn
    bool direct = false;  ///< the frame was drawn straight into the window's framebuffer
    int samples = 0;      ///< multisampling of the frame's 3-D target
    glm::ivec2 sceneSize{0, 0};
};

class Renderer {
public:
    /// Compiles the built-in shaders on the window's context; nullptr with `error` on failure.
    static std::unique_ptr<Renderer> Create(Window& window, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Environment environment;
    PostSettings post;
    RenderQuality quality;

    /// Sizes the targets to the window's drawable and the quality, and starts a frame.
    void BeginFrame();
    /// Draws the items and lines one camera sees; sets visible[i] = 1 for each item inside its frustum
    /// and linesVisible[i] = 1 for each line it draws (either may be empty). Call between BeginFrame and
    /// EndScene.
    void RenderCamera(const CameraView& camera, std::span<const DrawItem> items,
                      std::span<std::uint8_t> visible, std::span<const LineItem> lines = {},
                      std::span<std::uint8_t> linesVisible = {});
    /// Draws debug shapes over what the camera drew last (Gizmos). Call after that camera's RenderCamera,
    /// before EndScene.
    void DrawGizmos(const CameraView& camera, std::span<const Gizmos::Shape> shapes);
    /// Draws the six faces of a cube map (Texture::RenderCube) from the camera's position: the world around
    /// it, for reflections. The camera's rotation, viewport and field of view are not used. Call between
    /// BeginFrame and EndScene.
    void RenderCube(const CameraView& camera, std::span<const DrawItem> items, const Texture& cube);
    /// Brings the 3-D view onto the window (post pass, resolve or scale); the window stays bound for the UI.
    void EndScene();
    /// Shows the window's back buffer.
    void Present();

    /// Writes the last finished frame (drawable size) to a PNG file, replacing it whole.
    bool Screenshot(const std::filesystem::path& file, std::string& error);
    /// Reads the last finished frame as RGBA8 rows, top row first.
    void ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    const RenderStats& stats() const { return stats_; }
    /// The most multisampling the context offers (0 on a software rasteriser, which gets none).
    int samples() const;
    /// True on a rasteriser that runs on the CPU (it names itself in GL_RENDERER).
    bool softwareRasteriser() const;
    Window& window() const { return *window_; }

private:
    struct Impl;
    Renderer() = default;
    Window* window_ = nullptr;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace engine
