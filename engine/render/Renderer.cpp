/*
 * Draws a frame with OpenGL. BeginFrame picks the target, either the window itself or an offscreen
 * image, and clears it; RenderCamera and RenderCube then cull, sort and draw items through the
 * passes of DrawView, and DrawGizmos lays debug shapes over a finished view. EndScene brings an
 * offscreen image to the window, through the post pass or a plain copy, and Present swaps. The
 * frame's choices (sizes, samples, bloom, vertex lighting) are fixed in BeginFrame and read by the
 * later steps, so the calls must keep that order. Positions reach the shaders relative to the
 * camera, which keeps precision far from the world's origin.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <map>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RibbonBatch.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// A lit or unlit mesh program and the locations the renderer sets on every draw.
struct MeshProgram {
    Shader shader;
    // Decides in Gather whether items go to the blended or the opaque list, and keeps such
    // programs from marking glow in the target's alpha.
    bool transparent = false;
    // A location stays -1 when the compiled variant does not use that uniform. GL ignores writes
    // to -1, so most of the code sets uniforms without asking.
    int model = -1, normalMatrix = -1, viewProjection = -1;
    int lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
    int fogColor = -1, fogParams = -1, skyTop = -1, skyHorizon = -1;
    int color = -1, glossiness = -1, metallic = -1, clearCoat = -1, emission = -1, transparency = -1,
        blur = -1;
    int hasMainTex = -1, hasCube = -1, glowMask = -1;
    unsigned framePass = 0;  // the camera pass whose frame uniforms are set
};

// A framebuffer and its attachments. An fbo of 0 means not built, and `texture` tells Release
// whether `color` names a texture or a renderbuffer, which need different delete calls.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    bool texture = false;
    glm::ivec2 size{0, 0};
    int samples = 0;
};

}  // namespace

// The GL objects kept for the renderer's life, the choices made for the current frame, and the
// lists refilled for every view. Code outside the passes reaches it through impl_.
struct Renderer::Impl {
    // Lit per pixel, and their twins lit at the vertices (the cheapest quality).
    std::map<std::string, std::unique_ptr<MeshProgram>, std::less<>> programs, vertexPrograms;
    // What an unknown shader name falls back to, one for each lighting mode. Both point into the
    // maps above, which own the programs and are filled only in Create.
    MeshProgram* standard = nullptr;
    MeshProgram* vertexStandard = nullptr;
    bool vertexLit = false;  // this frame's choice
    Shader sky, shadow, bright, line;
    int lineViewProjection = -1, lineFogParams = -1, lineFogColor = -1, lineOpacity = -1;
    RibbonBatch ribbons;  // the lines of one camera, then the debug shapes
    // The post pass in its variants: bit 0 scaled, bit 1 aberration, bit 2 bloom.
    struct PostProgram {
        Shader shader;
        int scene = -1, aberration = -1, saturation = -1, contrast = -1, exposure = -1, filter = -1,
            vignette = -1, bloom = -1, glow = -1, sceneSize = -1;
    };
    // Indexed by those three bits, so PostPass picks a variant without searching.
    PostProgram postPrograms[8];
    int skyInverse = -1, skyTop = -1, skyHorizon = -1, skyFog = -1, skyGlowMask = -1;
    int brightScene = -1, brightTexel = -1;
    int shadowModel = -1, shadowViewProjection = -1, shadowStrength = -1, shadowAspect = -1, shadowFog = -1;
    // The full-screen passes draw three vertices without any vertex data, yet a core profile still
    // refuses to draw with no vertex array bound.
    GLuint emptyVao = 0;
    std::shared_ptr<Mesh> blobQuad;
    // The most samples a frame may use. It drops to 0 when a multisampled target cannot be built,
    // so later frames do not try again.
    int maxSamples = 0;
    bool software = false;
    glm::ivec2 size{0, 0};       // the window's drawable
    glm::ivec2 sceneSize{0, 0};  // the 3-D view's target
    int samples = 0;             // of this frame's 3-D target
    bool offscreen = false;      // this frame's 3-D view goes through `scene`
    bool post = false;
    bool bloom = false;  // the 3-D view's alpha says what glows
    bool fresh = false;  // nothing drawn since BeginFrame cleared the target
    // The 3-D view, its single-sample copy when it is multisampled, and the quarter-size image of
    // what glows.
    Target scene, resolved, glow;
    // Number of the current view, raised before each one is drawn. It is at least 1 by then, so a
    // program whose framePass is still 0 gets its frame uniforms on first use.
    unsigned pass = 0;

    // One item that passed the frustum test, with its sort keys worked out once. The index points
    // into the items of the view being drawn, so a Ref means nothing after that view.
    struct Ref {
        int index;
        MeshProgram* program;
        const Material* material;
        float distance;
        int band;  // distance band: opaque items go front to back band by band
    };
    // Kept between views for their memory; Gather empties and refills them, casters too, at the
    // start of each view.
    std::vector<Ref> opaque, blended;
    std::vector<int> casters;

    // What every pass of one camera shares.
    struct CameraPass {
        // Passed by const reference through the passes of a view. The spans borrow the caller's
        // arrays, so a pass must not outlive the call that built it.
        Frustum frustum;
        // Double precision: world positions have this subtracted before they are narrowed to float
        // for the shaders.
        glm::dvec3 origin;
        // x is where fog starts, y where it ends, z is 1 with fog on and 0 with it off, as FogFor
        // fills them.
        glm::vec3 fogParams;
        std::span<const DrawItem> items;
        bool flipY = false;
        std::span<const LineItem> lines;
        std::span<std::uint8_t> linesVisible;  // empty, or one flag per line
    };
    void DrawView(const CameraPass& cp, const Environment& env, bool sky, std::span<std::uint8_t> visible,
                  RenderStats& stats);
    static glm::vec3 FogFor(const Environment& env, float farClip);
    // Made on the first RenderCube and shared by cube maps of any size; cubeDepthSize records what
    // the depth storage currently fits.
    GLuint cubeFbo = 0, cubeDepth = 0;
    int cubeDepthSize = 0;

    // GL names can be deleted only while their context lives, so with the context gone the
    // destructor leaves them alone.
    ~Impl() {
        if (!GlContext::alive())
            return;
        for (Target* t : {&scene, &resolved, &glow}) Release(*t);
        if (emptyVao)
            glDeleteVertexArrays(1, &emptyVao);
        if (cubeFbo)
            glDeleteFramebuffers(1, &cubeFbo);
        if (cubeDepth)
            glDeleteRenderbuffers(1, &cubeDepth);
    }
    // Deletes whatever parts exist, so a half-built target can be passed too. The reset at the end
    // sets fbo back to 0, which PrepareTargets reads as "build me", and makes a second call
    // harmless.
    static void Release(Target& t) {
        if (t.fbo)
            glDeleteFramebuffers(1, &t.fbo);
        if (t.color) {
            if (t.texture)
                glDeleteTextures(1, &t.color);
            else
                glDeleteRenderbuffers(1, &t.color);
        }
        if (t.depth)
            glDeleteRenderbuffers(1, &t.depth);
        t = Target{};
    }

    void PrepareTargets();
    void Gather(const CameraPass& cp, std::span<std::uint8_t> visible, RenderStats& stats);
    void DrawItems(const CameraPass& cp, const Environment& env, std::span<const Ref> refs,
                   RenderStats& stats);
    void OpaquePass(const CameraPass& cp, const Environment& env, RenderStats& stats);
    void ShadowPass(const CameraPass& cp, const Environment& env, RenderStats& stats);
    void SkyPass(const CameraPass& cp, const Environment& env);
    void TransparentPass(const CameraPass& cp, const Environment& env, RenderStats& stats);
    void LinePass(const CameraPass& cp, const Environment& env, RenderStats& stats);
    void DrawRibbons(const glm::mat4& viewProjection, const glm::vec3& fogParams, const glm::vec3& fogColor,
                     float opacity);
    void BloomPass(GLuint sceneTexture);
    void PostPass(const PostSettings& settings, GLuint sceneTexture);
};

namespace {

const char* const kVersion = "#version 330 core\n";

// GLSL wants the version line ahead of everything but comments and blanks, so the defines go after
// it and before the body.
std::string Source(const char* defines, const char* body) {
    return std::string(kVersion) + defines + body;
}

// Both stages get the same defines and common text, so they agree on which features exist.
// Locations are looked up once here because asking GL for them on every draw would be slow.
// Returns false when the compile fails, before any location is read.
bool BuildMeshProgram(MeshProgram& p, std::string_view name, const char* defines, std::string& error) {
    const std::string common = std::string(defines) + shaders::kMeshCommon;
    const std::string vs = Source(common.c_str(), shaders::kMeshVertex);
    const std::string fs = Source(common.c_str(), shaders::kMeshFragment);
    if (!p.shader.Compile(name, vs.c_str(), fs.c_str(), error))
        return false;
    const Shader& s = p.shader;
    p.model = s.Location("uModel");
    p.normalMatrix = s.Location("uNormalMatrix");
    p.viewProjection = s.Location("uViewProjection");
    p.lightDirection = s.Location("uLightDirection");
    p.lightColor = s.Location("uLightColor");
    p.ambientSky = s.Location("uAmbientSky");
    p.ambientGround = s.Location("uAmbientGround");
    p.fogColor = s.Location("uFogColor");
    p.fogParams = s.Location("uFogParams");
    p.skyTop = s.Location("uSkyTop");
    p.skyHorizon = s.Location("uSkyHorizon");
    p.color = s.Location("_Color");
    p.glossiness = s.Location("_Glossiness");
    p.metallic = s.Location("_Metallic");
    p.clearCoat = s.Location("_ClearCoat");
    p.emission = s.Location("_Emission");
    p.transparency = s.Location("_Transparency");
    p.blur = s.Location("_BlurLevel");
    p.hasMainTex = s.Location("_Has_MainTex");
    p.hasCube = s.Location("_Has_Cube");
    p.glowMask = s.Location("uGlowMask");
    // glUniform1i acts on the program in use, so this must come first. The units are fixed here
    // for good: samplers start out on unit 0, and GL rejects a draw in which a 2-D and a cube
    // sampler share one unit.
    s.Use();
    glUniform1i(s.Location("_MainTex"), 0);
    glUniform1i(s.Location("_Cube"), 1);
    return true;
}

// A colour target (a texture without multisampling, so the post pass can read it; a renderbuffer with it)
// and, when asked, a depth buffer of the same samples.
bool BuildTarget(Target& t, glm::ivec2 size, int samples, bool withDepth) {
    // Expects an empty target, or the old names would be overwritten and lost. The new framebuffer
    // stays bound on return, and so does the colour texture if there is one; PrepareTargets relies
    // on that for the glow image. On failure the parts already made stay in `t` for the caller to
    // release.
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    t.texture = samples == 0;
    t.size = size;
    t.samples = samples;
    if (t.texture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps. With the single level made here the
        // texture would count as incomplete and read as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // With 0 samples this is the same as ordinary storage. Colour and depth must have equal
        // sample counts, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SetVec3(int location, const glm::vec3& v) {
    if (location >= 0)
        glUniform3fv(location, 1, glm::value_ptr(v));
}

// Rasterisers that run on the CPU, by the names they give themselves.
bool IsSoftwareRenderer(std::string_view name) {
    // Compares in lower case and looks for the word anywhere in the name, so "SwiftShader Device"
    // matches "swiftshader". An empty name matches nothing and counts as hardware.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "software"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

// The band an item at this distance belongs to: bands grow with distance, so near items sort finely.
int DistanceBand(float distance) {
    // Band 0 ends at 8 units, band 1 covers 8 to 16, band 2 covers 16 to 32, each twice as wide as
    // the one before. At distance 20, log2(20 / 8) is about 1.32, cut to 1, plus 1 gives band 2.
    return distance < 8.0f ? 0 : static_cast<int>(std::log2(distance / 8.0f)) + 1;
}

}  // namespace

// Compiles every program up front, so no frame stalls on a compile later. Needs a current GL
// context, and the window must outlive the renderer, which keeps a plain pointer to it. The first
// compile that fails ends the setup with nullptr, and the half-built renderer is released on the
// way out.
std::unique_ptr<Renderer> Renderer::Create(Window& window, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = &window;
    r->impl_ = std::make_unique<Impl>();
    Impl& m = *r->impl_;

    struct Variant {
        const char* name;
        const char* defines;
        bool transparent;
    };
    // The names are what Gather looks up from a material's shader name; the defines choose the
    // features compiled in. Each entry is built twice, once lit per pixel and once lit at the
    // vertices, which makes eight programs.
    const Variant variants[] = {{"Standard", "#define CLEARCOAT\n#define REFLECTION\n", false},
                                {"Mobile", "#define CLEARCOAT\n", false},
                                {"Unlit", "#define UNLIT\n", false},
                                {"Transparent", "#define CLEARCOAT\n", true}};
    for (const Variant& v : variants) {
        for (bool vertexLit : {false, true}) {
            auto p = std::make_unique<MeshProgram>();
            const std::string defines = std::string(v.defines) + (vertexLit ? "#define VERTEX_LIT\n" : "");
            if (!BuildMeshProgram(*p, std::string(v.name) + (vertexLit ? " (vertex lit)" : ""),
                                  defines.c_str(), error))
                return nullptr;
            p->transparent = v.transparent;
            (vertexLit ? m.vertexPrograms : m.programs).emplace(v.name, std::move(p));
        }
    }
    // at() throws if the name is not in the table above, so renaming the Standard entry means
    // changing these two lines as well.
    m.standard = m.programs.at("Standard").get();
    m.vertexStandard = m.vertexPrograms.at("Standard").get();

    // The temporary source strings live until the end of the full expression, so their c_str()
    // pointers stay valid throughout Compile.
    const auto build = [&](Shader& s, const char* name, const char* vs, const char* fs) {
        return s.Compile(name, Source("", vs).c_str(), Source("", fs).c_str(), error);
    };
    if (!build(m.sky, "Sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !build(m.shadow, "BlobShadow", shaders::kShadowVertex, shaders::kShadowFragment) ||
        !build(m.bright, "Bright", shaders::kPostVertex, shaders::kBrightFragment) ||
        !build(m.line, "Line", shaders::kLineVertex, shaders::kLineFragment))
        return nullptr;
    m.lineViewProjection = m.line.Location("uViewProjection");
    m.lineFogParams = m.line.Location("uFogParams");
    m.lineFogColor = m.line.Location("uFogColor");
    m.lineOpacity = m.line.Location("uOpacity");
    // Bit 0 adds SCALED, bit 1 ABERRATION, bit 2 BLOOM: v = 3 builds the scaled variant with
    // aberration and no bloom. PostPass puts its index together from the same bits, so the two
    // must change together.
    for (int v = 0; v < 8; ++v) {
        Impl::PostProgram& p = m.postPrograms[v];
        const std::string defines = std::string(v & 1 ? "#define SCALED\n" : "") +
                                    (v & 2 ? "#define ABERRATION\n" : "") + (v & 4 ? "#define BLOOM\n" : "");
        if (!p.shader.Compile("Post", Source("", shaders::kPostVertex).c_str(),
                              Source(defines.c_str(), shaders::kPostFragment).c_str(), error))
            return nullptr;
        const Shader& s = p.shader;
        p.scene = s.Location("uScene");
        p.aberration = s.Location("uAberration");
        p.saturation = s.Location("uSaturation");
        p.contrast = s.Location("uContrast");
        p.exposure = s.Location("uExposure");
        p.filter = s.Location("uFilter");
        p.vignette = s.Location("uVignette");
        p.bloom = s.Location("uBloom");
        p.glow = s.Location("uGlow");
        p.sceneSize = s.Location("uSceneSize");
    }
    m.skyInverse = m.sky.Location("uInverseViewProjection");
    m.skyTop = m.sky.Location("uSkyTop");
    m.skyHorizon = m.sky.Location("uSkyHorizon");
    m.skyFog = m.sky.Location("uFogColor");
    m.skyGlowMask = m.sky.Location("uGlowMask");
    m.brightScene = m.bright.Location("uScene");
    m.brightTexel = m.bright.Location("uTexel");
    m.shadowModel = m.shadow.Location("uModel");
    m.shadowViewProjection = m.shadow.Location("uViewProjection");
    m.shadowStrength = m.shadow.Location("uStrength");
    m.shadowAspect = m.shadow.Location("uAspect");
    m.shadowFog = m.shadow.Location("uFogParams");

    glGenVertexArrays(1, &m.emptyVao);
    // Two units on a side, so ShadowPass can scale its axes by half extents and get the full
    // footprint.
    m.blobQuad = MeshBuilder().Plane({2.0f, 2.0f}, glm::vec4(1.0f)).Build();
    // glGetString may return null, for instance after an error; the name then counts as empty.
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m.software = IsSoftwareRenderer(rendererName ? rendererName : "");
    GLint maxSamples = 0;
    // Stays 0 if the query fails, which simply means drawing without multisampling. A driver limit
    // of 8 is cut to 4, a limit of 2 is kept.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // On the CPU every extra sample costs as much as the whole frame: such rasterisers draw without.
    m.maxSamples = m.software ? 0 : std::min(4, static_cast<int>(maxSamples));
    // Starting sizes to avoid regrowth in the first frames; the lists may grow past them.
    m.opaque.reserve(512);
    m.blended.reserve(64);
    m.casters.reserve(128);
    return r;
}

// Defined here because deleting impl_ needs the full definition of Impl.
Renderer::~Renderer() = default;

// The upper limit, not the count used by the current frame. It can fall to 0 after the first frame
// that fails to get a multisampled target.
int Renderer::samples() const {
    return impl_->maxSamples;
}

bool Renderer::softwareRasteriser() const {
    return impl_->software;
}

// Brings the offscreen images in line with the sizes and switches BeginFrame has just set,
// rebuilding only what changed. It may lower `samples`, so the caller must read that value after
// this call, not before.
void Renderer::Impl::PrepareTargets() {
    // A frame drawn straight onto the window needs none of these, so their memory is given back.
    if (!offscreen) {
        for (Target* t : {&scene, &resolved, &glow}) Release(*t);
        return;
    }
    // The resolve image has to match the scene's size, so both go together, for example when the
    // window is resized or the render scale moves.
    if (scene.fbo && (scene.size != sceneSize || scene.samples != samples)) {
        Release(scene);
        Release(resolved);
    }
    if (!scene.fbo) {
        bool ok = BuildTarget(scene, sceneSize, samples, true);
        // One retry without multisampling. The failed attempt is released first because
        // BuildTarget overwrites the names it finds.
        if (!ok && samples > 0) {
            Log::Info("Multisampling unavailable, drawing without it");
            Release(scene);
            // Lowering both values keeps this frame from resolving an image that has no samples
            // and later frames from asking for them again.
            maxSamples = samples = 0;
            ok = BuildTarget(scene, sceneSize, 0, true);
        }
        if (!ok)
            Log::Error("Render target incomplete at " + std::to_string(sceneSize.x) + "x" +
                       std::to_string(sceneSize.y));
    }
    // Needed only when the scene is multisampled. It takes no depth buffer, since only colour is
    // copied into it.
    if (samples > 0 && !resolved.fbo && !BuildTarget(resolved, sceneSize, 0, false))
        Log::Error("Resolve target incomplete");
    // A 1920x1080 view gives 480x270. A side shorter than 4 pixels would divide to 0, which is no
    // valid size, hence the lower bound of 1.
    const glm::ivec2 glowSize = glm::max(sceneSize / 4, glm::ivec2(1));
    if (glow.fbo && (!bloom || glow.size != glowSize))
        Release(glow);
    if (bloom && !glow.fbo) {
        if (!BuildTarget(glow, glowSize, 0, false))
            Log::Error("Glow target incomplete");
        // Acts on the glow texture BuildTarget has just left bound. It allocates the smaller
        // levels, which the mipmapped filter set next needs for the texture to be complete.
        glGenerateMipmap(GL_TEXTURE_2D);
        // Whole levels only: one bilinear read per halo instead of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
}

// Fixes this frame's choices from the public settings. `quality`, `post` and `environment` must be
// filled in before the call: whether there is bloom, and so what the target's alpha means, is
// decided here, while the post pass reads its strengths only in EndScene.
void Renderer::BeginFrame() {
    Impl& m = *impl_;
    stats_ = RenderStats{};
    // A minimised window can report a drawable of 0x0. At least one pixel each way keeps the
    // targets and the aspect ratios valid.
    m.size = glm::max(window_->DrawableSize(), glm::ivec2(1));
    // A 1280x720 window at scale 0.75 gives a 960x540 view. Scales outside 0.5 to 1 are pulled to
    // the nearer end.
    const float scale = std::clamp(quality.renderScale, 0.5f, 1.0f);
    m.sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(m.size) * scale)), glm::ivec2(1));
    // Rounds down to a supported count: 8 becomes 4, 3 becomes 2 and 1 becomes 0. The limit found
    // in Create then applies.
    const int asked = quality.samples >= 4 ? 4 : quality.samples >= 2 ? 2 : 0;
    m.samples = std::min(asked, m.maxSamples);
    m.post = quality.postProcessing;
    m.vertexLit = quality.vertexLighting;
    // The glow is mixed in only by the post pass, so without that pass there is no bloom.
    m.bloom = m.post && post.bloom > 0.0f;
    // Any of the three needs a separate image to work from. With none of them the window is drawn
    // directly, which saves a full-screen copy.
    m.offscreen = m.post || m.samples > 0 || m.sceneSize != m.size;
    m.PrepareTargets();
    m.samples = m.offscreen ? m.samples : 0;
    stats_.direct = !m.offscreen;
    // Read after PrepareTargets, so it tells what the frame really got, not what was asked for.
    stats_.samples = m.samples;
    stats_.sceneSize = m.sceneSize;

    glBindFramebuffer(GL_FRAMEBUFFER, m.offscreen ? m.scene.fbo : 0);
    glViewport(0, 0, m.sceneSize.x, m.sceneSize.y);
    // glClear obeys the scissor and the write masks, so state left over from the UI or an earlier
    // pass could leave parts of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // With bloom the alpha channel records what glows, so the empty background starts at 0.
    // Otherwise alpha is the picture's opacity and starts at 1.
    glClearColor(environment.fogColor.r, environment.fogColor.g, environment.fogColor.b,
                 m.bloom ? 0.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m.fresh = true;
}

// Builds the lists for one view. A flag in `visible` is only ever raised here, never lowered, so
// the results of several cameras add up; clearing them between frames is up to the caller.
void Renderer::Impl::Gather(const CameraPass& cp, std::span<std::uint8_t> visible, RenderStats& stats) {
    opaque.clear();
    blended.clear();
    casters.clear();
    for (size_t i = 0; i < cp.items.size(); ++i) {
        const DrawItem& item = cp.items[i];
        if (!cp.frustum.Sees(item)) {
            ++stats.culled;
            continue;
        }
        // The span may be empty: RenderCube passes none, so being seen in a reflection does not
        // count as being seen.
        if (i < visible.size())
            visible[i] = 1;
        const auto& set = vertexLit ? vertexPrograms : programs;
        auto it = set.find(item.material->shader());
        // A program is chosen even for a name nobody compiled, so the item still appears; the log
        // line is written once per name, not once per frame.
        MeshProgram* program = it != set.end() ? it->second.get() : vertexLit ? vertexStandard : standard;
        if (it == set.end())
            Log::InfoOnce("shader:" + item.material->shader(),
                          "Unknown shader " + item.material->shader() + ", drawn as Standard");
        // Distance to the middle of the item's bounds: a long road piece sorts by where most of it lies.
        const glm::vec3 center = glm::vec3(item.model * glm::vec4(item.mesh->bounds().center(), 1.0f));
        // The centre is widened to double before subtracting so that the camera's own precision is
        // not lost far from the origin.
        const float distance = glm::length(glm::vec3(glm::dvec3(center) - cp.origin));
        const Ref ref{static_cast<int>(i), program, item.material, distance, DistanceBand(distance)};
        // The `continue` in this branch also jumps over the caster list below, so an item faded to
        // nothing drops its blob shadow as well. Its visible flag has already been raised. A
        // material that does not set the property counts as fully opaque, matching the default of
        // 1 in DrawItems.
        if (program->transparent) {
            // A blended item faded out completely has nothing to show.
            if (item.material->HasProperty("_Transparency") &&
                item.material->GetFloat("_Transparency") <= 0.0f)
                continue;
            blended.push_back(ref);
        } else {
            opaque.push_back(ref);
        }
        // Reached only by items inside the frustum, so a caster just outside the view loses its
        // patch on the ground.
        if (item.castShadow)
            casters.push_back(static_cast<int>(i));
    }
    // Front to back by band, so near things hide far ones before those are shaded; within a band by program
    // and material, to keep state changes few.
    std::sort(opaque.begin(), opaque.end(), [](const Ref& a, const Ref& b) {
        if (a.band != b.band)
            return a.band < b.band;
        // The order of two pointers carries no meaning. It only puts equal programs side by side,
        // so DrawItems switches once for each group.
        if (a.program != b.program)
            return a.program < b.program;
        if (a.material != b.material)
            return a.material < b.material;
        return a.distance < b.distance;
    });
    // Far to near, because blending mixes each item with what is already in the picture. Grouping
    // by material would break that order.
    std::sort(blended.begin(), blended.end(),
              [](const Ref& a, const Ref& b) { return a.distance > b.distance; });
}

// Sets state at three rates: frame uniforms once per program and view, material uniforms when the
// material or program changes, matrices on every item. This works because GL keeps uniform values
// inside the program object. The fewer changes between neighbours in `refs`, the cheaper the pass.
void Renderer::Impl::DrawItems(const CameraPass& cp, const Environment& env, std::span<const Ref> refs,
                               RenderStats& stats) {
    const glm::mat4& viewProjection = cp.frustum.viewProjection();
    MeshProgram* current = nullptr;
    const Material* currentMaterial = nullptr;
    for (const Ref& ref : refs) {
        const DrawItem& item = cp.items[static_cast<size_t>(ref.index)];
        MeshProgram& p = *ref.program;
        if (&p != current) {
            current = &p;
            // Uniforms belong to a program, so the same material has to be sent again after a
            // switch.
            currentMaterial = nullptr;
            p.shader.Use();
            // A program that comes up again later in the same view still holds these values and
            // skips the upload.
            if (p.framePass != pass) {
                p.framePass = pass;
                glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
                SetVec3(p.lightDirection, glm::normalize(env.lightDirection));
                SetVec3(p.lightColor, env.lightColor * env.lightIntensity);
                SetVec3(p.ambientSky, env.ambientSky);
                SetVec3(p.ambientGround, env.ambientGround);
                SetVec3(p.fogColor, env.fogColor);
                SetVec3(p.fogParams, cp.fogParams);
                SetVec3(p.skyTop, env.skyTop);
                SetVec3(p.skyHorizon, env.skyHorizon);
                // Blended items leave the target's alpha alone, so only opaque programs are told
                // to write what glows.
                glUniform1i(p.glowMask, bloom && !p.transparent ? 1 : 0);
            }
        }
        if (ref.material != currentMaterial) {
            // The defaults matter because uniforms outlast a draw: a property this material leaves
            // out would otherwise keep the value of the one before.
            currentMaterial = ref.material;
            // Defaults first, then whatever the material sets.
            glUniform4f(p.color, 1.0f, 1.0f, 1.0f, 1.0f);
            glUniform1f(p.glossiness, 0.5f);
            glUniform1f(p.metallic, 0.0f);
            glUniform1f(p.clearCoat, 0.0f);
            glUniform1f(p.emission, 0.0f);
            glUniform1f(p.transparency, 1.0f);
            glUniform1f(p.blur, 0.0f);
            glUniform1i(p.hasMainTex, 0);
            glUniform1i(p.hasCube, 0);
            // Units 0 and 1 belong to _MainTex and _Cube; other textures are numbered from 2,
            // starting over with each material.
            int nextUnit = 2;
            for (const Material::Property& prop : ref.material->properties()) {
                // The cached locations hold for one program in one context. The generation is
                // compared too, because a new context can hand out the same program number again.
                // A material drawn with two programs in turn looks its locations up at each
                // change.
                if (prop.cachedProgram != p.shader.program() ||
                    prop.cachedGeneration != GlContext::generation()) {
                    prop.cachedProgram = p.shader.program();
                    prop.cachedGeneration = GlContext::generation();
                    prop.location = p.shader.Location(prop.name.c_str());
                    // The flag's name is "_Has" put before the property's own: "_MainTex" gives
                    // "_Has_MainTex".
                    prop.flagLocation = prop.type == Material::PropertyType::Texture
                                            ? p.shader.Location(("_Has" + prop.name).c_str())
                                            : -1;
                }
                // The program does not use this property. Leaving here also means an unused
                // texture takes no unit.
                if (prop.location < 0)
                    continue;
                switch (prop.type) {
                    case Material::PropertyType::Color:
                        glUniform4fv(prop.location, 1, glm::value_ptr(prop.value));
                        break;
                    case Material::PropertyType::Float:
                        glUniform1f(prop.location, prop.value.x);
                        break;
                    case Material::PropertyType::Texture: {
                        // With no texture the flag stays at the 0 set above, so the shader is told
                        // there is none.
                        if (!prop.texture)
                            break;
                        const int unit = prop.name == "_MainTex" ? 0 : prop.name == "_Cube" ? 1 : nextUnit++;
                        const bool cube = prop.texture->kind() == Texture::Kind::Cube;
                        // A texture of the wrong kind for its sampler is skipped rather than left to fault.
                        if ((prop.name == "_Cube") != cube)
                            break;
                        prop.texture->Bind(unit);
                        // The samplers on units 0 and 1 were pointed there once in
                        // BuildMeshProgram; the others depend on the material and are set here.
                        if (unit >= 2)
                            glUniform1i(prop.location, unit);
                        if (prop.flagLocation >= 0)
                            glUniform1i(prop.flagLocation, 1);
                        break;
                    }
                }
            }
        }
        // Only the translation becomes relative to the camera; rotation and scale stay. An item at
        // x = 10000.5 seen from x = 10000.25 is sent as 0.25, where a float still has plenty of
        // digits. The view-projection matrix expects positions in this form.
        glm::mat4 rel = item.model;
        rel[3] = glm::vec4(glm::vec3(glm::dvec3(glm::vec3(item.model[3])) - cp.origin), 1.0f);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(rel));
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // stretching x by 2 must halve a normal's x, not double it.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        item.mesh->Draw();
        ++stats.drawCalls;
    }
}

// Like the other passes it sets the state it depends on and assumes nothing about what ran before.
// It runs first in a view and fills the depth buffer the later passes test against.
void Renderer::Impl::OpaquePass(const CameraPass& cp, const Environment& env, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The left-handed world shows outward-facing triangles clockwise on screen (anticlockwise upside down).
    glFrontFace(cp.flipY ? GL_CCW : GL_CW);
    DrawItems(cp, env, opaque, stats);
}

// Blob shadows: soft dark patches on the ground plane under each caster.
void Renderer::Impl::ShadowPass(const CameraPass& cp, const Environment& env, RenderStats& stats) {
    if (casters.empty() || env.shadowStrength <= 0.0f)
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour only: the target's alpha (the glow, or the window's opacity) stays as it is.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Tested against depth but not written to it, so overlapping patches do not cut pieces out of
    // each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The negative offset pulls the patch slightly towards the viewer in depth, so it does not
    // flicker against the ground it lies on.
    glPolygonOffset(-1.0f, -4.0f);
    shadow.Use();
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(cp.frustum.viewProjection()));
    SetVec3(shadowFog, cp.fogParams);
    for (int index : casters) {
        const DrawItem& item = cp.items[static_cast<size_t>(index)];
        const Bounds& b = item.mesh->bounds();
        const glm::vec3 half = b.size() * 0.5f;
        const glm::vec3 center = glm::vec3(item.model * glm::vec4(b.center(), 1.0f));
        // The model's axes scaled by the half size: together the three vectors span the box as it
        // stands in the world, rotation and scale included.
        const glm::vec3 ax = glm::vec3(item.model[0]) * half.x;
        const glm::vec3 ay = glm::vec3(item.model[1]) * half.y;
        const glm::vec3 az = glm::vec3(item.model[2]) * half.z;
        // The lowest point of the rotated box: its centre less the vertical reach of each half
        // axis. It holds whichever way the axes point, thanks to the absolute values.
        const float bottom = center.y - (std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y));
        // Full strength at or below the plane, gone 4 units above it. A box whose bottom is 1.5
        // above the plane gets 1 - 1.5 / 4 = 0.625.
        const float fade = std::clamp(1.0f - (bottom - env.shadowPlaneY) / 4.0f, 0.0f, 1.0f);
        // Only the horizontal part of the axis counts, as seen from above, and the patch reaches
        // 12 percent past it: a half width of 0.5 becomes 0.56.
        const float halfX = glm::length(glm::vec2(ax.x, ax.z)) * 1.12f;
        const float halfZ = glm::length(glm::vec2(az.x, az.z)) * 1.12f;
        // An axis pointing straight up has no horizontal length, and normalising it below would
        // divide by zero.
        if (fade <= 0.0f || halfX <= 1e-4f || halfZ <= 1e-4f)
            continue;
        const glm::vec2 dirX = glm::normalize(glm::vec2(ax.x, ax.z));
        // A quarter turn of dirX, not the item's own z direction, so the patch stays rectangular
        // even when the item is tilted and its projected axes are not at right angles.
        const glm::vec2 dirZ(-dirX.y, dirX.x);
        glm::mat4 blob(1.0f);
        blob[0] = glm::vec4(dirX.x * halfX, 0.0f, dirX.y * halfX, 0.0f);
        blob[2] = glm::vec4(dirZ.x * halfZ, 0.0f, dirZ.y * halfZ, 0.0f);
        // Lies 0.01 above the shadow plane and is made relative to the camera, just as DrawItems
        // does for the items.
        blob[3] =
            glm::vec4(glm::vec3(glm::dvec3(center.x, env.shadowPlaneY + 0.01f, center.z) - cp.origin), 1.0f);
        glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(blob));
        glUniform1f(shadowStrength, env.shadowStrength * fade);
        glUniform2f(shadowAspect, halfX, halfZ);
        blobQuad->Draw();
        ++stats.shadows;
    }
    // The opaque and transparent passes never touch the polygon offset, so leaving it on would
    // shift their depths too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

// The sky goes behind everything drawn so far: it is drawn at the far plane with the depth test, so only the
// pixels nothing covered are shaded.
void Renderer::Impl::SkyPass(const CameraPass& cp, const Environment& env) {
    glEnable(GL_DEPTH_TEST);
    // The sky lies exactly at the far plane, the value depth is cleared to. A plain "less" test
    // would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky.Use();
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, glm::value_ptr(glm::inverse(cp.frustum.viewProjection())));
    SetVec3(skyTop, env.skyTop);
    SetVec3(skyHorizon, env.skyHorizon);
    SetVec3(skyFog, env.fogColor);
    glUniform1i(skyGlowMask, bloom ? 1 : 0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Counts on OpaquePass having chosen GL_BACK as the culled side, since it turns culling on without
// naming one.
void Renderer::Impl::TransparentPass(const CameraPass& cp, const Environment& env, RenderStats& stats) {
    if (blended.empty())
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(cp.flipY ? GL_CCW : GL_CW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Solid things still hide blended ones, but blended items do not hide each other; their
    // far-to-near order does that work.
    glDepthMask(GL_FALSE);
    DrawItems(cp, env, blended, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one camera into its part of the target; call it between BeginFrame and EndScene. The
// viewport is given in fractions of the target, so it holds at any render scale. Cameras drawn
// later land on top of earlier ones, and how much of the earlier picture survives depends on the
// clear mode.
void Renderer::RenderCamera(const CameraView& camera, std::span<const DrawItem> items,
                            std::span<std::uint8_t> visible, std::span<const LineItem> lines,
                            std::span<std::uint8_t> linesVisible) {
    Impl& m = *impl_;
    // A new number makes each program take this camera's frame uniforms again at its first use.
    ++m.pass;
    const glm::vec4 vpf = camera.viewport;
    const glm::vec2 target(m.sceneSize);
    // A right-half viewport (0.5, 0, 0.5, 1) on a 1280x720 target gives x 640, y 0, w 640, h 720.
    // Width and height are at least 1, so the aspect ratio never divides by zero.
    const int x = static_cast<int>(std::lround(vpf.x * target.x));
    const int y = static_cast<int>(std::lround(vpf.y * target.y));
    const int w = std::max(1, static_cast<int>(std::lround(vpf.z * target.x)));
    const int h = std::max(1, static_cast<int>(std::lround(vpf.w * target.y)));
    const Environment& env = environment;
    const Impl::CameraPass cp{Frustum(camera, static_cast<float>(w) / static_cast<float>(h)),
                              camera.position,
                              Impl::FogFor(env, camera.farClip),
                              items,
                              camera.flipY,
                              lines,
                              linesVisible};

    glBindFramebuffer(GL_FRAMEBUFFER, m.offscreen ? m.scene.fbo : 0);
    glViewport(x, y, w, h);
    // glClear ignores the viewport. The scissor keeps the clears below inside this camera's
    // rectangle.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The frame's first clear already emptied the whole target.
    const bool whole = x == 0 && y == 0 && w == m.sceneSize.x && h == m.sceneSize.y;
    switch (camera.clear) {
        // Neither mode clears colour: the sky pass paints each pixel left uncovered, and DepthOnly
        // is meant to keep the earlier cameras' picture.
        case ClearFlags::Sky:
        case ClearFlags::DepthOnly:
            if (!(m.fresh && whole))
                glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Depth is kept as well, so things drawn by earlier cameras can still hide this camera's
        // items.
        case ClearFlags::Nothing:
            break;
    }
    // Lowered whatever the clear mode or viewport size, since depth may now hold this camera's
    // items and the next camera cannot skip its clear.
    m.fresh = false;
    m.DrawView(cp, env, camera.clear == ClearFlags::Sky, visible, stats_);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// A camera that sees less far pulls the fog in with its far clip, keeping its proportions, so nothing pops
// out of nothing at the end of the view.
glm::vec3 Renderer::Impl::FogFor(const Environment& env, float farClip) {
    glm::vec3 fog(env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    // With fog from 50 to 200 and a far clip of 100, the start becomes 50 * 100 / 200 = 25 and the
    // end 100. The test for an end above 0 guards the division.
    if (env.fog && farClip < env.fogEnd && env.fogEnd > 0.0f) {
        fog.x = env.fogStart * farClip / env.fogEnd;
        fog.y = farClip;
    }
    return fog;
}

// The order matters. Gather fills the lists the passes read; opaque items lay down depth; shadows
// blend onto the ground; the sky fills what is left, so it shades few pixels. Lines and blended
// items come last because they mix with everything behind them, the sky included.
void Renderer::Impl::DrawView(const CameraPass& cp, const Environment& env, bool withSky,
                              std::span<std::uint8_t> visible, RenderStats& stats) {
    Gather(cp, visible, stats);
    OpaquePass(cp, env, stats);
    ShadowPass(cp, env, stats);
    if (withSky)
        SkyPass(cp, env);
    LinePass(cp, env, stats);
    TransparentPass(cp, env, stats);
}

// Draws the batch as it stands and leaves it intact, so it can be called again with another
// opacity. Depth, blend and culling state are the caller's business.
void Renderer::Impl::DrawRibbons(const glm::mat4& viewProjection, const glm::vec3& fogParams,
                                 const glm::vec3& fogColor, float opacity) {
    line.Use();
    glUniformMatrix4fv(lineViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(lineFogParams, fogParams);
    SetVec3(lineFogColor, fogColor);
    glUniform1f(lineOpacity, opacity);
    ribbons.Draw();
}

// Every line this camera sees in one batch, after the sky so a faded line blends over it. A line lying on
// the road is pulled a little towards the camera so the road does not show through it.
void Renderer::Impl::LinePass(const CameraPass& cp, const Environment& env, RenderStats& stats) {
    if (cp.lines.empty())
        return;
    ribbons.Begin(cp.origin, glm::vec3(0.0f, 0.0f, 1.0f));
    for (size_t i = 0; i < cp.lines.size(); ++i) {
        const LineItem& l = cp.lines[i];
        if (!cp.frustum.Sees(l)) {
            ++stats.linesCulled;
            continue;
        }
        ribbons.AddLine(l.points, l.loop, l.startWidth, l.endWidth, l.startColor, l.endColor);
        ++stats.lines;
        // Raised only, like the item flags in Gather, so a line seen by any camera this frame ends
        // up marked.
        if (i < cp.linesVisible.size())
            cp.linesVisible[i] = 1;
    }
    if (ribbons.empty())
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Lines write depth, unlike blended items. Those are drawn afterwards, and one lying behind a
    // line must not paint over it.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // With bloom the target's alpha says what glows, and a line does not; otherwise it stays as it is.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                        bloom ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    DrawRibbons(cp.frustum.viewProjection(), cp.fogParams, env.fogColor, 1.0f);
    ++stats.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
}

// Draws debug shapes over a view that RenderCamera has already drawn, testing against the depth
// that view left. Pass the same camera, so that the viewport and projection match, and call it
// before EndScene. The shared ribbon batch is refilled, so the lines of the last camera are gone
// afterwards.
void Renderer::DrawGizmos(const CameraView& camera, std::span<const Gizmos::Shape> shapes) {
    Impl& m = *impl_;
    if (shapes.empty())
        return;
    const glm::vec2 target(m.sceneSize);
    const glm::vec4 vpf = camera.viewport;
    const int x = static_cast<int>(std::lround(vpf.x * target.x));
    const int y = static_cast<int>(std::lround(vpf.y * target.y));
    const int w = std::max(1, static_cast<int>(std::lround(vpf.z * target.x)));
    const int h = std::max(1, static_cast<int>(std::lround(vpf.w * target.y)));
    const Frustum frustum(camera, static_cast<float>(w) / static_cast<float>(h));
    const glm::vec3 forward = glm::normalize(camera.rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
    // Lines keep one width on screen at any distance: about 2.5 pixels on a 720-line view.
    const float pixels = std::max(2.0f, 2.5f * static_cast<float>(h) / 720.0f);
    const float pixelAtUnitDepth =
        2.0f * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f) /
        static_cast<float>(h);
    // Forty points, 9 degrees apart.
    constexpr int kCircle = 40;
    glm::vec3 circle[kCircle];
    m.ribbons.Begin(camera.position, forward);
    for (const Gizmos::Shape& shape : shapes) {
        switch (shape.kind) {
            case Gizmos::Shape::Kind::Line: {
                const glm::vec3 ends[2] = {shape.a, shape.b};
                m.ribbons.AddScreenLine(ends, false, pixels, pixelAtUnitDepth, shape.color);
                break;
            }
            case Gizmos::Shape::Kind::WireSphere:
                // The three great circles round x, y and z.
                for (int axis = 0; axis < 3; ++axis) {
                    // Stops one step short of the full turn. The `true` passed to AddScreenLine
                    // closes the loop, so the first point is not repeated.
                    for (int i = 0; i < kCircle; ++i) {
                        const float angle = 6.28318530718f * static_cast<float>(i) / kCircle;
                        const float c = std::cos(angle) * shape.radius, s = std::sin(angle) * shape.radius;
                        const glm::vec3 offset = axis == 0   ? glm::vec3(0.0f, c, s)
                                                 : axis == 1 ? glm::vec3(c, 0.0f, s)
                                                             : glm::vec3(c, s, 0.0f);
                        circle[i] = shape.a + offset;
                    }
                    m.ribbons.AddScreenLine(circle, true, pixels, pixelAtUnitDepth, shape.color);
                }
                break;
            case Gizmos::Shape::Kind::Sphere:
                m.ribbons.AddSphere(shape.a, shape.radius, shape.color);
                break;
        }
    }
    // Counts the shapes handed in, whether or not they fall inside the view.
    stats_.gizmos += static_cast<int>(shapes.size());
    if (m.ribbons.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.offscreen ? m.scene.fbo : 0);
    glViewport(x, y, w, h);
    glEnable(GL_DEPTH_TEST);
    // The batch is drawn twice and both rounds must compare with the scene's depth, not with each
    // other's.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                        m.bloom ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    const glm::vec3 noFog(0.0f);
    // Faint where the scene hides them, then full strength where they are in front.
    glDepthFunc(GL_GREATER);
    m.DrawRibbons(frustum.viewProjection(), noFog, noFog, 0.3f);
    // The opposite of GL_GREATER, so each fragment passes exactly one of the two rounds and is
    // never blended at both strengths.
    glDepthFunc(GL_LEQUAL);
    m.DrawRibbons(frustum.viewProjection(), noFog, noFog, 1.0f);
    stats_.drawCalls += 2;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the scene into the six faces of a cube texture from the camera's position. Rotation, field
// of view, viewport and flip are replaced for each face; clip distances, the rest of the view and
// the choice of sky are kept. Lines are left out and no visibility is reported. It does nothing
// without a valid cube texture.
void Renderer::RenderCube(const CameraView& camera, std::span<const DrawItem> items, const Texture& cube) {
    Impl& m = *impl_;
    const GLuint id = cube.Id();
    const int size = cube.width();
    if (!id || cube.kind() != Texture::Kind::Cube)
        return;
    if (!m.cubeFbo)
        glGenFramebuffers(1, &m.cubeFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.cubeFbo);
    // The depth buffer stays attached to cubeFbo between calls, so storage is renewed only when
    // the face size changes. Cubes of alternating sizes reallocate it every time.
    if (m.cubeDepthSize != size) {
        if (!m.cubeDepth)
            glGenRenderbuffers(1, &m.cubeDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, m.cubeDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m.cubeDepth);
        m.cubeDepthSize = size;
    }
    // Each face looks along its axis; with the picture upside down, its right and up are those of GL's
    // cube-face layout.
    struct Face {
        glm::vec3 right, up, forward;
    };
    // In GL's face order +X, -X, +Y, -Y, +Z, -Z, because the index is added to
    // GL_TEXTURE_CUBE_MAP_POSITIVE_X below.
    static constexpr Face kFaces[6] = {
        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    };
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size, size);
    const Environment& env = environment;
    // The same alpha rule as in BeginFrame, since the faces are drawn by the same programs and
    // passes.
    const glm::vec4 clear(env.fogColor, m.bloom ? 0.0f : 1.0f);
    for (int face = 0; face < 6; ++face) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                               id, 0);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CameraView view = camera;
        // In each row right cross up gives forward, so the matrix is a pure rotation, which
        // quat_cast needs. A mirrored row would yield a wrong quaternion.
        view.rotation = glm::quat_cast(glm::mat3(kFaces[face].right, kFaces[face].up, kFaces[face].forward));
        // With 90 degrees and a square picture the six views meet edge to edge, without gaps or
        // overlap.
        view.fieldOfView = 90.0f;
        view.viewport = {0.0f, 0.0f, 1.0f, 1.0f};
        // Must agree with the `true` given to the CameraPass below: the frustum flips the picture,
        // and the passes then take the other winding as the front.
        view.flipY = true;
        // Each face has its own view-projection, so the programs must upload their frame uniforms
        // again.
        ++m.pass;
        const Impl::CameraPass cp{
            Frustum(view, 1.0f), view.position, Impl::FogFor(env, view.farClip), items, true, {}};
        m.DrawView(cp, env, camera.clear == ClearFlags::Sky, {}, stats_);
    }
    glBindVertexArray(0);
    // Goes back to the frame's target. Nothing was drawn into that target, which is why `fresh` is
    // left as it was.
    glBindFramebuffer(GL_FRAMEBUFFER, m.offscreen ? m.scene.fbo : 0);
    glViewport(0, 0, m.sceneSize.x, m.sceneSize.y);
}

// What glows, into a quarter-size image whose mipmaps the post pass reads as halos of growing size.
void Renderer::Impl::BloomPass(GLuint sceneTexture) {
    glBindFramebuffer(GL_FRAMEBUFFER, glow.fbo);
    glViewport(0, 0, glow.size.x, glow.size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    bright.Use();
    glUniform1i(brightScene, 0);
    // The size of one pixel of the 3-D view in texture coordinates, for example 1/1280 by 1/720.
    glUniform2f(brightTexel, 1.0f / static_cast<float>(sceneSize.x), 1.0f / static_cast<float>(sceneSize.y));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The mipmaps are made from the level just drawn. Without this step the wider halos would
    // still show the frame before.
    glBindTexture(GL_TEXTURE_2D, glow.color);
    glGenerateMipmap(GL_TEXTURE_2D);
}

// Every effect of the level in one full-screen pass from the 3-D view onto the window.
void Renderer::Impl::PostPass(const PostSettings& settings, GLuint sceneTexture) {
    // Must come first, because it changes the framebuffer, the viewport and the texture on unit 0,
    // all of which are set again below.
    if (bloom)
        BloomPass(sceneTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom ? glow.color : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    const float aberration = std::max(0.0f, settings.chromaticAberration);
    // A fringe too faint to see is not worth two more reads a pixel.
    const bool fringe = aberration > 0.005f;
    // A 960x540 view in a 1280x720 window with bloom and no visible fringe gives 1 | 0 | 4 = 5.
    PostProgram& p = postPrograms[(sceneSize != size ? 1 : 0) | (fringe ? 2 : 0) | (bloom ? 4 : 0)];
    p.shader.Use();
    glUniform1i(p.scene, 0);
    // A variant without bloom may have no such uniform; its location is then -1 and the call does
    // nothing.
    glUniform1i(p.glow, 1);
    glUniform2f(p.sceneSize, static_cast<float>(sceneSize.x), static_cast<float>(sceneSize.y));
    glUniform1f(p.aberration, aberration);
    glUniform1f(p.saturation, settings.saturation);
    glUniform1f(p.contrast, settings.contrast);
    glUniform1f(p.exposure, settings.exposure);
    SetVec3(p.filter, settings.colorFilter);
    glUniform1f(p.vignette, std::clamp(settings.vignette, 0.0f, 1.0f));
    glUniform1f(p.bloom, bloom ? settings.bloom : 0.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Ends the 3-D part of the frame. A frame drawn directly is already on the window, so only the
// bindings are reset. An offscreen one is resolved if needed and then goes through the post pass,
// or is copied, stretched when the view was drawn at a lower scale.
void Renderer::EndScene() {
    Impl& m = *impl_;
    // Blits obey the scissor too, so one left on would cut the copy short.
    glDisable(GL_SCISSOR_TEST);
    if (m.offscreen) {
        GLuint source = m.scene.fbo, texture = m.scene.color;
        const bool scaled = m.sceneSize != m.size;
        // At equal size and without the post pass this step is skipped, since the blit to the
        // window resolves the samples by itself.
        if (m.samples > 0 && (m.post || scaled)) {
            // Resolve first: a multisampled image can be neither sampled nor scaled.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scene.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolved.fbo);
            glBlitFramebuffer(0, 0, m.sceneSize.x, m.sceneSize.y, 0, 0, m.sceneSize.x, m.sceneSize.y,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = m.resolved.fbo;
            texture = m.resolved.color;
        }
        if (m.post) {
            m.PostPass(post, texture);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // A blit from a multisampled image must keep its size, which holds here: whenever the
            // scale differs, the source is the resolved copy or was never multisampled.
            glBlitFramebuffer(0, 0, m.sceneSize.x, m.sceneSize.y, 0, 0, m.size.x, m.size.y,
                              GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        }
    }
    // The window stays bound: the UI draws onto it next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m.size.x, m.size.y);
}

void Renderer::Present() {
    window_->Swap();
}

// Returns the window's picture as tightly packed RGBA, four bytes a pixel, top row first. The size
// is that of the last BeginFrame; before the first one it is 0x0 and the buffer comes back empty.
void Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    Impl& m = *impl_;
    width = m.size.x;
    height = m.size.y;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    if (width <= 0 || height <= 0)
        return;
    // Remembered and put back at the end, so the call can be made in the middle of other drawing.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // An offscreen surface keeps its one buffer through a swap; a window shows the last frame in front.
    glReadBuffer(window_->offscreen() ? GL_BACK : GL_FRONT);
    // Rows follow one another without padding, which the stride used below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom-up; images top-down.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> row(stride);
    // Swaps each row with its mirror image. Of five rows, 0 trades with 4 and 1 with 3, while the
    // middle one stays where it is.
    for (int r = 0; r < height / 2; ++r) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(r) * stride;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - r) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

// Encodes the PNG in memory and writes the file only once that has succeeded. Each failure sets
// its own `error` text and returns false.
bool Renderer::Screenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ReadPixels(rgba, w, h);
    if (w <= 0 || h <= 0) {
        error = "no frame drawn yet";
        return false;
    }
    // The window's alpha need not be 255 everywhere, and a PNG would show that as transparency, so
    // the picture is made opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string png;
    // The encoder may hand over its output in several pieces, so the sink appends. The string
    // serves as a plain byte buffer, and its stated length keeps zero bytes intact.
    const auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &png, w, h, 4, rgba.data(), w * 4) || png.empty()) {
        error = "cannot encode the screenshot";
        return false;
    }
    if (!Storage::WriteTextAtomic(file, png)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
