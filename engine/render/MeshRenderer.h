#pragma once
/// Draws a mesh at its object's transform with shared materials (one pass per material). Sends
/// OnBecameVisible / OnBecameInvisible to the components of its object when it enters or leaves the view of
/// every camera.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Mesh;
class Material;

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    /// Shared: changing one changes every renderer that holds it.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = false;  ///< a soft blob shadow on the ground under it

    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material, bool castShadow = false);

    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    /// Inside some camera's frustum in the last rendered frame.
    bool isVisible() const { return visible_; }

    /// Enabled renderers in active objects (in no particular order).
    static const std::vector<MeshRenderer*>& all() { return renderers_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    void SetVisible(bool visible);

    bool visible_ = false;
    int index_ = -1;
    // What a headless frame worked out for this renderer, kept while what it came from stays the same: the
    // world sphere while the mesh (and its data) and the world pose are unchanged, whether any camera saw it
    // while that sphere, the layer and every camera's view are unchanged.
    struct ViewCache {
        std::uint64_t meshRevision = 0;  // 0: nothing kept
        unsigned worldVersion = 0;
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        bool drawable = false;  // the mesh has triangles
        std::uint32_t layerMask = 0;
        std::uint64_t viewEpoch = 0;  // the cameras' views `seen` was found for; 0: none
        bool seen = false;
    };
    ViewCache view_;
    static inline std::vector<MeshRenderer*> renderers_;
};

}  // namespace engine
