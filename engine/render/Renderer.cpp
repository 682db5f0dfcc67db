#include "engine/render/Renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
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
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// A lit or unlit mesh program and the locations the renderer sets on every draw.
struct MeshProgram {
    Shader shader;
    bool transparent = false;
    int model = -1, normalMatrix = -1, viewProjection = -1;
    int lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
    int fogColor = -1, fogParams = -1, skyTop = -1, skyHorizon = -1;
    int color = -1, glossiness = -1, metallic = -1, clearCoat = -1, emission = -1, transparency = -1,
        blur = -1;
    int hasMainTex = -1, hasCube = -1;
    unsigned framePass = 0;  // the camera pass whose frame uniforms are set
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    bool texture = false;
};

}  // namespace

struct Renderer::Impl {
    std::map<std::string, std::unique_ptr<MeshProgram>, std::less<>> programs;
    MeshProgram* standard = nullptr;
    Shader sky, shadow, postShader;
    int skyInverse = -1, skyTop = -1, skyHorizon = -1, skyFog = -1;
    int shadowModel = -1, shadowViewProjection = -1, shadowStrength = -1, shadowAspect = -1, shadowFog = -1;
    int postScene = -1, postAberration = -1, postSaturation = -1, postContrast = -1, postExposure = -1,
        postVignette = -1;
    GLuint emptyVao = 0;
    std::shared_ptr<Mesh> blobQuad;
    int samples = 0;
    glm::ivec2 size{0, 0};
    Target scene, resolved, final;
    unsigned pass = 0;

    struct Ref {
        int index;
        MeshProgram* program;
        const Material* material;
        float distance;
    };
    std::vector<Ref> opaque, blended;
    std::vector<int> casters;

    ~Impl() {
        if (!GlContext::alive())
            return;
        for (Target* t : {&scene, &resolved, &final}) Release(*t);
        if (emptyVao)
            glDeleteVertexArrays(1, &emptyVao);
    }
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
};

namespace {

const char* const kVersion = "#version 330 core\n";

std::string Source(const char* defines, const char* body) {
    return std::string(kVersion) + defines + body;
}

bool BuildMeshProgram(MeshProgram& p, std::string_view name, const char* defines, std::string& error) {
    const std::string vs = Source("", shaders::kMeshVertex);
    const std::string fs = Source(defines, shaders::kMeshFragment);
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
    s.Use();
    glUniform1i(s.Location("_MainTex"), 0);
    glUniform1i(s.Location("_Cube"), 1);
    return true;
}

bool BuildTarget(Target& t, glm::ivec2 size, int samples, bool withDepth, bool texture) {
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    t.texture = texture;
    if (texture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SetVec3(int location, const glm::vec3& v) {
    if (location >= 0)
        glUniform3fv(location, 1, glm::value_ptr(v));
}

}  // namespace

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
    const Variant variants[] = {{"Standard", "#define CLEARCOAT\n#define REFLECTION\n", false},
                                {"Mobile", "#define CLEARCOAT\n", false},
                                {"Unlit", "#define UNLIT\n", false},
                                {"Transparent", "#define CLEARCOAT\n", true}};
    for (const Variant& v : variants) {
        auto p = std::make_unique<MeshProgram>();
        if (!BuildMeshProgram(*p, v.name, v.defines, error))
            return nullptr;
        p->transparent = v.transparent;
        m.programs.emplace(v.name, std::move(p));
    }
    m.standard = m.programs.at("Standard").get();

    const auto build = [&](Shader& s, const char* name, const char* vs, const char* fs) {
        return s.Compile(name, Source("", vs).c_str(), Source("", fs).c_str(), error);
    };
    if (!build(m.sky, "Sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !build(m.shadow, "BlobShadow", shaders::kShadowVertex, shaders::kShadowFragment) ||
        !build(m.postShader, "Post", shaders::kPostVertex, shaders::kPostFragment))
        return nullptr;
    m.skyInverse = m.sky.Location("uInverseViewProjection");
    m.skyTop = m.sky.Location("uSkyTop");
    m.skyHorizon = m.sky.Location("uSkyHorizon");
    m.skyFog = m.sky.Location("uFogColor");
    m.shadowModel = m.shadow.Location("uModel");
    m.shadowViewProjection = m.shadow.Location("uViewProjection");
    m.shadowStrength = m.shadow.Location("uStrength");
    m.shadowAspect = m.shadow.Location("uAspect");
    m.shadowFog = m.shadow.Location("uFogParams");
    m.postScene = m.postShader.Location("uScene");
    m.postAberration = m.postShader.Location("uAberration");
    m.postSaturation = m.postShader.Location("uSaturation");
    m.postContrast = m.postShader.Location("uContrast");
    m.postExposure = m.postShader.Location("uExposure");
    m.postVignette = m.postShader.Location("uVignette");

    glGenVertexArrays(1, &m.emptyVao);
    m.blobQuad = MeshBuilder().Plane({2.0f, 2.0f}, glm::vec4(1.0f)).Build();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m.samples = std::min(4, static_cast<int>(maxSamples));
    m.opaque.reserve(512);
    m.blended.reserve(64);
    m.casters.reserve(128);
    return r;
}

Renderer::~Renderer() = default;

int Renderer::samples() const {
    return impl_->samples;
}

void Renderer::BeginFrame() {
    Impl& m = *impl_;
    stats_ = RenderStats{};
    const glm::ivec2 size = glm::max(window_->DrawableSize(), glm::ivec2(1));
    if (size != m.size) {
        for (Target* t : {&m.scene, &m.resolved, &m.final}) Impl::Release(*t);
        bool ok = BuildTarget(m.scene, size, m.samples, true, false);
        if (!ok && m.samples > 0) {
            Log::Info("Multisampling unavailable, drawing without it");
            Impl::Release(m.scene);
            m.samples = 0;
            ok = BuildTarget(m.scene, size, 0, true, false);
        }
        ok = BuildTarget(m.resolved, size, 0, false, true) && ok;
        ok = BuildTarget(m.final, size, 0, false, true) && ok;
        if (!ok)
            Log::Error("Render targets incomplete at " + std::to_string(size.x) + "x" +
                       std::to_string(size.y));
        m.size = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.scene.fbo);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(environment.fogColor.r, environment.fogColor.g, environment.fogColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::RenderCamera(const CameraView& camera, std::span<const DrawItem> items,
                            std::span<std::uint8_t> visible) {
    Impl& m = *impl_;
    ++m.pass;
    const glm::vec4 vpf = camera.viewport;
    const int x = static_cast<int>(std::lround(vpf.x * static_cast<float>(m.size.x)));
    const int y = static_cast<int>(std::lround(vpf.y * static_cast<float>(m.size.y)));
    const int w = std::max(1, static_cast<int>(std::lround(vpf.z * static_cast<float>(m.size.x))));
    const int h = std::max(1, static_cast<int>(std::lround(vpf.w * static_cast<float>(m.size.y))));
    const Frustum frustum(camera, static_cast<float>(w) / static_cast<float>(h));

    glBindFramebuffer(GL_FRAMEBUFFER, m.scene.fbo);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    switch (camera.clear) {
        case ClearFlags::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
    }
    const Environment& env = environment;
    if (camera.clear == ClearFlags::Sky) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        m.sky.Use();
        glUniformMatrix4fv(m.skyInverse, 1, GL_FALSE, glm::value_ptr(glm::inverse(frustum.viewProjection())));
        SetVec3(m.skyTop, env.skyTop);
        SetVec3(m.skyHorizon, env.skyHorizon);
        SetVec3(m.skyFog, env.fogColor);
        glBindVertexArray(m.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Gather what this camera sees.
    m.opaque.clear();
    m.blended.clear();
    m.casters.clear();
    const glm::dvec3 origin = camera.position;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!frustum.Sees(item)) {
            ++stats_.culled;
            continue;
        }
        if (i < visible.size())
            visible[i] = 1;
        auto it = m.programs.find(item.material->shader());
        MeshProgram* program = it != m.programs.end() ? it->second.get() : m.standard;
        if (it == m.programs.end())
            Log::InfoOnce("shader:" + item.material->shader(),
                          "Unknown shader " + item.material->shader() + ", drawn as Standard");
        const glm::vec3 rel = glm::vec3(glm::dvec3(glm::vec3(item.model[3])) - origin);
        const Impl::Ref ref{static_cast<int>(i), program, item.material, glm::length(rel)};
        if (program->transparent)
            m.blended.push_back(ref);
        else
            m.opaque.push_back(ref);
        if (item.castShadow)
            m.casters.push_back(static_cast<int>(i));
    }
    std::sort(m.opaque.begin(), m.opaque.end(), [](const Impl::Ref& a, const Impl::Ref& b) {
        if (a.program != b.program)
            return a.program < b.program;
        if (a.material != b.material)
            return a.material < b.material;
        return a.distance < b.distance;
    });
    std::sort(m.blended.begin(), m.blended.end(),
              [](const Impl::Ref& a, const Impl::Ref& b) { return a.distance > b.distance; });

    const glm::mat4& viewProjection = frustum.viewProjection();
    const glm::vec3 fogParams(env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    const auto relativeModel = [&](const glm::mat4& model) {
        glm::mat4 rel = model;
        rel[3] = glm::vec4(glm::vec3(glm::dvec3(glm::vec3(model[3])) - origin), 1.0f);
        return rel;
    };

    MeshProgram* current = nullptr;
    const Material* currentMaterial = nullptr;
    const auto draw = [&](const Impl::Ref& ref) {
        const DrawItem& item = items[static_cast<size_t>(ref.index)];
        MeshProgram& p = *ref.program;
        if (&p != current) {
            current = &p;
            currentMaterial = nullptr;
            p.shader.Use();
            if (p.framePass != m.pass) {
                p.framePass = m.pass;
                glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
                SetVec3(p.lightDirection, glm::normalize(env.lightDirection));
                SetVec3(p.lightColor, env.lightColor * env.lightIntensity);
                SetVec3(p.ambientSky, env.ambientSky);
                SetVec3(p.ambientGround, env.ambientGround);
                SetVec3(p.fogColor, env.fogColor);
                SetVec3(p.fogParams, fogParams);
                SetVec3(p.skyTop, env.skyTop);
                SetVec3(p.skyHorizon, env.skyHorizon);
            }
        }
        if (ref.material != currentMaterial) {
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
            int nextUnit = 2;
            for (const Material::Property& prop : ref.material->properties()) {
                if (prop.cachedProgram != p.shader.program() ||
                    prop.cachedGeneration != GlContext::generation()) {
                    prop.cachedProgram = p.shader.program();
                    prop.cachedGeneration = GlContext::generation();
                    prop.location = p.shader.Location(prop.name.c_str());
                    prop.flagLocation = prop.type == Material::PropertyType::Texture
                                            ? p.shader.Location(("_Has" + prop.name).c_str())
                                            : -1;
                }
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
                        if (!prop.texture)
                            break;
                        const int unit = prop.name == "_MainTex" ? 0 : prop.name == "_Cube" ? 1 : nextUnit++;
                        const bool cube = prop.texture->kind() == Texture::Kind::Cube;
                        // A texture of the wrong kind for its sampler is skipped rather than left to fault.
                        if ((prop.name == "_Cube") != cube)
                            break;
                        prop.texture->Bind(unit);
                        if (unit >= 2)
                            glUniform1i(prop.location, unit);
                        if (prop.flagLocation >= 0)
                            glUniform1i(prop.flagLocation, 1);
                        break;
                    }
                }
            }
        }
        const glm::mat4 rel = relativeModel(item.model);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(rel));
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        item.mesh->Draw();
        ++stats_.drawCalls;
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The left-handed world shows outward-facing triangles clockwise on screen.
    glFrontFace(GL_CW);
    for (const Impl::Ref& ref : m.opaque) draw(ref);

    // Blob shadows: soft dark patches on the ground plane under each caster.
    if (!m.casters.empty() && env.shadowStrength > 0.0f) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        m.shadow.Use();
        glUniformMatrix4fv(m.shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        SetVec3(m.shadowFog, fogParams);
        for (int index : m.casters) {
            const DrawItem& item = items[static_cast<size_t>(index)];
            const Bounds& b = item.mesh->bounds();
            const glm::vec3 half = b.size() * 0.5f;
            const glm::vec3 center = glm::vec3(item.model * glm::vec4(b.center(), 1.0f));
            const glm::vec3 ax = glm::vec3(item.model[0]) * half.x;
            const glm::vec3 ay = glm::vec3(item.model[1]) * half.y;
            const glm::vec3 az = glm::vec3(item.model[2]) * half.z;
            const float bottom = center.y - (std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y));
            const float fade = std::clamp(1.0f - (bottom - env.shadowPlaneY) / 4.0f, 0.0f, 1.0f);
            const float halfX = glm::length(glm::vec2(ax.x, ax.z)) * 1.12f;
            const float halfZ = glm::length(glm::vec2(az.x, az.z)) * 1.12f;
            if (fade <= 0.0f || halfX <= 1e-4f || halfZ <= 1e-4f)
                continue;
            const glm::vec2 dirX = glm::normalize(glm::vec2(ax.x, ax.z));
            const glm::vec2 dirZ(-dirX.y, dirX.x);
            glm::mat4 blob(1.0f);
            blob[0] = glm::vec4(dirX.x * halfX, 0.0f, dirX.y * halfX, 0.0f);
            blob[2] = glm::vec4(dirZ.x * halfZ, 0.0f, dirZ.y * halfZ, 0.0f);
            blob[3] = glm::vec4(center.x, env.shadowPlaneY + 0.01f, center.z, 1.0f);
            glUniformMatrix4fv(m.shadowModel, 1, GL_FALSE, glm::value_ptr(relativeModel(blob)));
            glUniform1f(m.shadowStrength, env.shadowStrength * fade);
            glUniform2f(m.shadowAspect, halfX, halfZ);
            m.blobQuad->Draw();
            ++stats_.shadows;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    if (!m.blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        current = nullptr;
        for (const Impl::Ref& ref : m.blended) draw(ref);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void Renderer::EndScene() {
    Impl& m = *impl_;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolved.fbo);
    glBlitFramebuffer(0, 0, m.size.x, m.size.y, 0, 0, m.size.x, m.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer(GL_FRAMEBUFFER, m.final.fbo);
    glViewport(0, 0, m.size.x, m.size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    m.postShader.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.resolved.color);
    glUniform1i(m.postScene, 0);
    glUniform1f(m.postAberration, std::max(0.0f, post.chromaticAberration));
    glUniform1f(m.postSaturation, post.saturation);
    glUniform1f(m.postContrast, post.contrast);
    glUniform1f(m.postExposure, post.exposure);
    glUniform1f(m.postVignette, std::clamp(post.vignette, 0.0f, 1.0f));
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The final image stays bound: the UI draws onto it next.
}

void Renderer::Present() {
    Impl& m = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.final.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m.size.x, m.size.y, 0, 0, m.size.x, m.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_->Swap();
}

void Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    Impl& m = *impl_;
    width = m.size.x;
    height = m.size.y;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    if (!m.final.fbo) {
        std::fill(rgba.begin(), rgba.end(), 0);
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.final.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom-up; images top-down.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> row(stride);
    for (int r = 0; r < height / 2; ++r) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(r) * stride;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - r) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

bool Renderer::Screenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ReadPixels(rgba, w, h);
    if (w <= 0 || h <= 0) {
        error = "no frame drawn yet";
        return false;
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string png;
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
