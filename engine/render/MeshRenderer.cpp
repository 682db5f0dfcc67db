/*
 * Keeps a static list of the enabled renderers, each holding its own slot number so that it can
 * leave without a search, and passes changes of visibility on to the components of its object.
 * RenderSystem walks the list to gather what to draw and later reports the result through
 * SetVisible.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material, bool castShadow)
    : mesh(std::move(m)), castShadows(castShadow) {
    if (material)
        sharedMaterials.push_back(std::move(material));
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return sharedMaterials.empty() ? none : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials.front() = std::move(material);
}

void MeshRenderer::OnEnable() {
    index_ = static_cast<int>(renderers_.size());
    renderers_.push_back(this);
}

void MeshRenderer::OnDisable() {
    // The slot must still hold this renderer, so a second OnDisable, with index_ at -1, removes
    // nothing.
    if (index_ >= 0 && index_ < static_cast<int>(renderers_.size()) && renderers_[index_] == this) {
        // Swap-remove keeps disabling cheap when a road's worth of objects goes at once.
        renderers_[index_] = renderers_.back();
        // Of four renderers, disabling slot 1 moves slot 3 there, and the moved one must know it.
        renderers_[index_]->index_ = index_;
        renderers_.pop_back();
    }
    index_ = -1;
    // No longer drawn, so no longer seen.
    SetVisible(false);
}

void MeshRenderer::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    const auto& components = gameObject().components();
    // Goes by index with a fresh size, so a callback may add components.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroyed())
            continue;
        if (visible)
            c->OnBecameVisible();
        else
            c->OnBecameInvisible();
    }
}

}  // namespace engine
