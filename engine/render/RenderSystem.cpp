/*
 * Runs one frame of drawing over the enabled cameras, with a window or headless, and tells
 * renderers and lines whether they were seen. Render gathers items, lines and settings, goes
 * through the cameras in depth order, draws the interface and sends the visibility notices last.
 * With a renderer the flags are filled during RenderCamera; headless, frustum tests on bounding
 * spheres stand in, and their answers are kept until a mesh, pose, layer or view changes. Present
 * follows Render and feeds the frame time to the scaler, whose scale the next Render uses.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstring>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RunCallbacks.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawContext.h"
#include "engine/render/Window.h"

namespace engine {

// Up to these sizes a frame fills the lists without going to the heap; a bigger frame grows them,
// and clear() then keeps the larger capacity.
RenderSystem::RenderSystem() {
    items_.reserve(1024);
    owners_.reserve(1024);
    visible_.reserve(1024);
    spheres_.reserve(1024);
    cameras_.reserve(8);
    viewKeys_.reserve(8);
    frustums_.reserve(8);
    lines_.reserve(16);
    lineOwners_.reserve(16);
    linesVisible_.reserve(16);
    scenes_.reserve(SceneManager::kMaxOpenScenes);
}

std::unique_ptr<RenderSystem> RenderSystem::Create(const WindowOptions& options, std::string& error) {
    if (instance_) {
        error = "the renderer is already running";
        return nullptr;
    }
    std::unique_ptr<RenderSystem> system(new RenderSystem());
    system->window_ = Window::Create(options, error);
    if (!system->window_)
        return nullptr;
    system->renderer_ = Renderer::Create(*system->window_, error);
    if (!system->renderer_)
        return nullptr;
    system->ui_ = UiDrawContext::Create(*system->window_, error);
    if (!system->ui_)
        return nullptr;
    // Set only once window, renderer and interface exist: after an early return the destructor
    // finds that it is not the instance and leaves the loop alone.
    instance_ = system.get();
    Loop::AddSubsystem(system.get());
    return system;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateHeadless(glm::ivec2 screenSize) {
    if (instance_)
        return nullptr;
    std::unique_ptr<RenderSystem> system(new RenderSystem());
    // A size of 0 by 0 becomes 1 by 1, so the screen's part in the aspect ratio stays above zero.
    system->headlessSize_ = glm::max(screenSize, glm::ivec2(1));
    instance_ = system.get();
    Loop::AddSubsystem(system.get());
    return system;
}

RenderSystem::~RenderSystem() {
    if (instance_ == this) {
        Loop::RemoveSubsystem(this);
        instance_ = nullptr;
    }
    Gizmos::SetEnabled(false);  // the debug view lives as long as what it is drawn on
    // In reverse order of creation: the interface and the renderer were both made on the window,
    // so it goes last.
    ui_.reset();
    renderer_.reset();
    window_.reset();
}

glm::ivec2 RenderSystem::screenSize() const {
    return window_ ? window_->DrawableSize() : headlessSize_;
}

// The counter only rises, so removing with an old id does not hit a drawer added later.
int RenderSystem::AddUiDrawer(UiDrawer drawer) {
    const int id = nextDrawerId_++;
    drawers_.emplace_back(id, std::make_shared<UiDrawer>(std::move(drawer)));
    return id;
}

// An id that is unknown or already removed changes nothing.
void RenderSystem::RemoveUiDrawer(int id) {
    auto it = std::find_if(drawers_.begin(), drawers_.end(), [&](const auto& d) { return d.first == id; });
    if (it != drawers_.end())
        drawers_.erase(it);
}

// items_, owners_ and visible_ share their indices, and the items of one renderer lie side by
// side; the notices at the end of Render depend on both.
void RenderSystem::GatherItems() {
    // One draw item per renderer and material.
    items_.clear();
    owners_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh)
            continue;
        const glm::mat4 model = r->transform().localToWorldMatrix();
        // The low five bits of the layer pick one of 32 mask bits: layer 3 gives 8, and layer 33
        // wraps round to bit 1.
        const std::uint32_t layer = 1u << (static_cast<unsigned>(r->gameObject().layer()) & 31u);
        bool first = true;
        for (const auto& material : r->sharedMaterials) {
            if (!material)
                continue;
            // Only the item of the first material present casts the blob shadow, so a mesh with
            // three materials does not darken the ground three times.
            items_.push_back({r->mesh.get(), material.get(), model, layer, true, r->castShadows && first});
            owners_.push_back(r);
            first = false;
        }
    }
    visible_.assign(items_.size(), 0);
}

void RenderSystem::GatherSpheres() {
    // What the frustum tests of a renderer's items have in common (they differ only in the material): its
    // world-space sphere, once, and again only when the mesh or the world pose changed. A renderer with no
    // material has no item, so it is not told what is seen.
    spheres_.clear();
    headlessItems_ = 0;
    gatheredHierarchy_ = GameObject::hierarchyRevision();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh)
            continue;
        int materials = 0;
        for (const auto& material : r->sharedMaterials) materials += material ? 1 : 0;
        if (materials == 0)
            continue;
        // Counts what GatherItems would have listed: a renderer with two materials adds two,
        // though its sphere is tested once.
        headlessItems_ += materials;
        MeshRenderer::ViewCache& kept = r->view_;
        const Transform& transform = r->transform();
        const unsigned worldVersion = transform.worldVersion();
        if (kept.meshRevision != r->mesh->revision() || kept.worldVersion != worldVersion) {
            kept.meshRevision = r->mesh->revision();
            kept.worldVersion = worldVersion;
            kept.drawable = !r->mesh->indices().empty();
            if (kept.drawable)
                Frustum::Sphere(*r->mesh, transform.localToWorldMatrix(), kept.center, kept.radius);
            // Epoch 0 marks the kept answer as stale, so the new sphere is tested at the end of
            // Render even if no camera moved.
            kept.viewEpoch = 0;
        }
        const std::uint32_t layerMask = 1u << (static_cast<unsigned>(r->gameObject().layer()) & 31u);
        // A change of layer leaves the sphere as it is and drops only the answer found with the
        // old mask.
        if (kept.layerMask != layerMask) {
            kept.layerMask = layerMask;
            kept.viewEpoch = 0;
        }
        spheres_.push_back(r);
    }
}

void RenderSystem::Render() {
    if (renderer_)
        GatherItems();
    else
        GatherSpheres();
    // Lines everywhere, so they know when they are seen; debug shapes only where something is drawn.
    GatherLines();
    if (renderer_ && Gizmos::Enabled())
        CollectGizmos();

    // In depth order, equal depths as they came: a stable insertion sort, since std::stable_sort takes a
    // buffer from the heap and there are only a few cameras.
    cameras_.assign(Camera::all().begin(), Camera::all().end());
    // The strict comparison is what leaves equal depths in place; depths 0, 2, 1 take a single
    // swap.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j - 1], cameras_[j]);

    // The post pass runs when a camera drawn this frame carries an enabled layer.
    quality_.postProcessing = false;
    // One such camera sets the flag for the whole frame; a camera that fills a cube does not
    // count, even with an enabled layer.
    for (const Camera* camera : cameras_)
        if (const auto* layer = camera->gameObject().GetComponent<PostProcessLayer>();
            !camera->targetCube && layer && layer->isActiveAndEnabled())
            quality_.postProcessing = true;
    post_ = quality_.postProcessing ? PostProcessVolume::Current() : PostSettings{};
    quality_.samples = RenderSettings::antiAliasing;
    quality_.vertexLighting = RenderSettings::vertexLighting;
    // Reset on each frame while the dynamic resolution is off, so switching it on starts at full
    // scale with no old timings.
    if (!RenderSettings::dynamicResolution)
        scaler_.Reset();
    quality_.renderScale = RenderSettings::dynamicResolution ? scaler_.scale() : RenderSettings::renderScale;

    if (renderer_) {
        Environment& env = renderer_->environment;
        env.fog = RenderSettings::fog;
        env.fogColor = RenderSettings::fogColor;
        env.fogStart = RenderSettings::fogStartDistance;
        env.fogEnd = RenderSettings::fogEndDistance;
        env.skyTop = RenderSettings::skyTopColor;
        env.skyHorizon = RenderSettings::skyHorizonColor;
        env.ambientSky = RenderSettings::ambientSkyColor;
        env.ambientGround = RenderSettings::ambientGroundColor;
        env.shadowPlaneY = RenderSettings::shadowPlaneY;
        env.shadowStrength = RenderSettings::shadowStrength;
        if (Light* light = Light::main()) {
            env.lightDirection = light->transform().forward();
            env.lightColor = light->color;
            env.lightIntensity = light->intensity;
        } else {
            // Direction and colour keep their last values here; the zero intensity is what puts
            // the light out.
            env.lightIntensity = 0.0f;
        }
        renderer_->post = post_;
        renderer_->quality = quality_;
        renderer_->BeginFrame();
    }
    const glm::ivec2 size = screenSize();
    size_t views = 0;  // headless: the frustums looked through so far
    // True on the first headless frame, when no epoch has been given out yet.
    bool viewsChanged = viewEpoch_ == 0;
    // cameras_ is a copy of the enabled cameras, so one that a callback enables midway waits for
    // the next frame.
    for (Camera* camera : cameras_) {
        if (!camera->isActiveAndEnabled())
            continue;  // an earlier camera's callback turned it off
        const CameraView view = camera->View();
        // Headless, a cube camera adds no frustum and makes nothing visible, but its post-render
        // callbacks still run below.
        if (camera->targetCube) {
            // Reflections: the world around the camera into its cube, seen by no one directly.
            if (renderer_)
                renderer_->RenderCube(view, items_, *camera->targetCube);
        } else if (renderer_) {
            // Both flag lists are cleared when gathering and not between cameras, so what several
            // cameras see adds up.
            renderer_->RenderCamera(view, items_, visible_, lines_, linesVisible_);
        } else {
            // The viewport is a share of the screen: half the width of 1600 by 800 at full height
            // gives 800 / 800 = 1. The lower bound of 1 keeps an empty viewport from dividing by
            // zero.
            const float aspect = (view.viewport.z * static_cast<float>(size.x)) /
                                 std::max(1.0f, view.viewport.w * static_cast<float>(size.y));
            // Compared byte for byte below, so flipY goes in as a plain 0 or 1. Values that are
            // equal but differ in their bytes, such as 0.0 and -0.0, merely cost a rebuilt
            // frustum.
            const ViewKey key{view.position, view.rotation, view.fieldOfView, view.nearClip,
                              view.farClip,  aspect,        view.cullingMask, view.flipY ? 1u : 0u};
            // A slot belongs to a place in the drawing order, not to a certain camera: when two
            // cameras with different views change places, both frustums are rebuilt.
            if (views == viewKeys_.size()) {
                viewKeys_.push_back(key);
                frustums_.emplace_back(view, aspect);
                viewsChanged = true;
            } else if (std::memcmp(&viewKeys_[views], &key, sizeof key) != 0) {
                viewKeys_[views] = key;
                frustums_[views] = Frustum(view, aspect);
                viewsChanged = true;
            }
            // Lines keep no answer between frames, so they are tested against each view; the flag
            // is only set here, so one camera that sees the line is enough.
            for (size_t i = 0; i < lines_.size(); ++i)
                if (frustums_[views].Sees(lines_[i]))
                    linesVisible_[i] = 1;
            ++views;
        }
        camera->RunPostRender();
    }
    if (renderer_) {
        if (Gizmos::Enabled()) {
            // Over the main camera's view, or the first camera that draws to the screen.
            Camera* eye = Camera::main();
            // Stops as soon as eye is a camera without a cube. If none is found, eye keeps its
            // cube and the test below skips the shapes.
            for (size_t i = 0; eye && eye->targetCube && i < cameras_.size(); ++i)
                if (cameras_[i]->isActiveAndEnabled() && !cameras_[i]->targetCube)
                    eye = cameras_[i];
            if (eye && !eye->targetCube && eye->isActiveAndEnabled())
                renderer_->DrawGizmos(eye->View(), Gizmos::Collected());
        }
        // The scene ends before the interface begins, so the interface is drawn on top of it.
        renderer_->EndScene();
        if (ui_) {
            ui_->BeginFrame();
            RunCallbacks(drawers_, *ui_);
            ui_->EndFrame();
        }
    }

    // Before the notices, so a component told that it has come into view already finds this
    // frame's flags on the lines.
    MarkLines();
    // A renderer is visible when any of its items was seen; notices go out after all cameras.
    if (!renderer_) {
        // Fewer views than last frame: the leftover frustums must go, or they would still mark
        // things as seen.
        if (views != viewKeys_.size()) {
            viewKeys_.resize(views);
            frustums_.erase(frustums_.begin() + static_cast<std::ptrdiff_t>(views), frustums_.end());
            viewsChanged = true;
        }
        // A new epoch makes the kept answers stale all at once without visiting them. While
        // cameras and world stand still the epoch stays, and the loop below does no frustum test.
        if (viewsChanged)
            viewEpoch_ = ++viewEpochs_;
        // Every renderer gathered was enabled in an active object; only a callback since can have changed
        // that.
        const bool settled = GameObject::hierarchyRevision() == gatheredHierarchy_;
        for (MeshRenderer* owner : spheres_) {
            MeshRenderer::ViewCache& kept = owner->view_;
            if (kept.viewEpoch != viewEpoch_) {
                kept.seen = false;
                // Stops at the first view that sees the sphere; a mesh without triangles stays
                // unseen without a test.
                for (size_t i = 0; kept.drawable && !kept.seen && i < frustums_.size(); ++i)
                    kept.seen = frustums_[i].Sees(kept.center, kept.radius, kept.layerMask);
                kept.viewEpoch = viewEpoch_;
            }
            if (settled || (!owner->destroyed() && owner->isActiveAndEnabled()))
                owner->SetVisible(kept.seen);
        }
        return;
    }
    // The inner loop moves i past the items of one owner, so the flags 0, 1, 0 of three materials
    // become a single call with true.
    for (size_t i = 0; i < owners_.size();) {
        MeshRenderer* owner = owners_[i];
        bool seen = false;
        for (; i < owners_.size() && owners_[i] == owner; ++i) seen = seen || visible_[i] != 0;
        // OnDisable has already marked a renderer switched off since gathering as unseen; passing
        // on its old flag could undo that.
        if (!owner->destroyed() && owner->isActiveAndEnabled())
            owner->SetVisible(seen);
    }
}

// lines_, lineOwners_ and linesVisible_ share their indices. Lines of the debug view are left out
// while it is off.
void RenderSystem::GatherLines() {
    lines_.clear();
    lineOwners_.clear();
    const bool debugView = Gizmos::Enabled();
    for (LineRenderer* r : LineRenderer::all()) {
        if (r->debugView && !debugView)
            continue;
        const std::span<const glm::vec3> points = r->WorldPositions();
        // Fewer than two points make no segment, and an empty list has no points[0] for the bounds
        // below.
        if (points.size() < 2)
            continue;
        LineItem line;
        line.points = points;
        line.startWidth = r->startWidth;
        line.endWidth = r->endWidth;
        line.startColor = r->startColor;
        line.endColor = r->endColor;
        line.loop = r->loop;
        line.layerMask = 1u << (static_cast<unsigned>(r->gameObject().layer()) & 31u);
        glm::vec3 lo = points[0], hi = points[0];
        for (const glm::vec3& p : points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The sphere sits at the middle of the bounding box and reaches to the farthest point: (0,
        // 0, 0) and (4, 0, 0) give centre (2, 0, 0) and radius 2.
        line.center = (lo + hi) * 0.5f;
        for (const glm::vec3& p : points) line.radius = std::max(line.radius, glm::length(p - line.center));
        // Half the wider end is added, as the line is drawn with thickness around its points:
        // widths 1 and 0.2 add 0.5.
        line.radius += 0.5f * std::max(std::abs(r->startWidth), std::abs(r->endWidth));
        lines_.push_back(line);
        lineOwners_.push_back(r);
    }
    linesVisible_.assign(lines_.size(), 0);
}

// A line is visible when some camera drew it (or would have, headless); one left out of the frame is not.
void RenderSystem::MarkLines() {
    // Cleared over the full list, since a line skipped when gathering has no entry in lineOwners_
    // to reach it by.
    for (LineRenderer* r : LineRenderer::all()) r->visible_ = false;
    for (size_t i = 0; i < lineOwners_.size(); ++i)
        if (LineRenderer* r = lineOwners_[i]; !r->destroyed() && r->isActiveAndEnabled())
            r->visible_ = linesVisible_[i] != 0;
}

// Each enabled component of the open scenes adds its shapes, each starting in white.
void RenderSystem::CollectGizmos() {
    scenes_.clear();
    objects_.clear();
    SceneManager::GetOpenScenes(scenes_);
    // The objects of all open scenes are listed before the first OnDrawGizmos runs, so one created
    // by such a call is not visited in this frame.
    for (Scene* scene : scenes_) scene->GetObjects(objects_);
    Gizmos::Begin();
    for (GameObject* object : objects_) {
        if (object->destroyed() || !object->activeInHierarchy())
            continue;
        const auto& components = object->components();
        // The size is read anew each round, so the loop also copes with components added by
        // OnDrawGizmos.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->destroyed() || !c->isActiveAndEnabled())
                continue;
            Gizmos::BeginComponent();
            c->OnDrawGizmos();
        }
    }
    Gizmos::End();
}

void RenderSystem::Present() {
    if (!renderer_)
        return;
    renderer_->Present();
    // Whole frames, present to present, tell whether the drawing keeps up.
    const auto now = std::chrono::steady_clock::now();
    // A zero time point means nothing was presented before, so there is no frame length to count
    // yet.
    if (RenderSettings::dynamicResolution && lastPresent_.time_since_epoch().count() != 0)
        scaler_.AddFrame(std::chrono::duration<float>(now - lastPresent_).count());
    // Kept up to date even while the dynamic resolution is off; otherwise switching it on would
    // count all the time since as one frame.
    lastPresent_ = now;
}

bool RenderSystem::Screenshot(const std::filesystem::path& file, std::string& error) {
    // Headless there is no image to save, so the caller gets false and a message.
    if (!renderer_) {
        error = "screenshots need a window or --offscreen";
        return false;
    }
    return renderer_->Screenshot(file, error);
}

}  // namespace engine
