#pragma once
/// Draws a mesh at its object's transform with shared materials (one pass per material). Sends
/// OnBecameVisible / OnBecameInvisible to the components of its object when it enters or leaves the view of
/// every camera.

#include <memory>
#include <vector>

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
    static inline std::vector<MeshRenderer*> renderers_;
};

}  // namespace engine
