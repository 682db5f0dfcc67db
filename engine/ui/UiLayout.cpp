#include "engine/ui/UiLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void UiLayout::Build() {
    nodes_.clear();
    canvases_.clear();
    Scene* scenes[SceneManager::kMaxOpenScenes];
    const size_t count = SceneManager::OpenScenes(scenes);
    for (size_t s = 0; s < count; ++s)
        for (GameObject* root : scenes[s]->roots())
            if (!root->destroyed() && root->activeSelf())
                if (Canvas* c = root->GetComponent<Canvas>(); c && c->enabled())
                    canvases_.push_back(c);
    // Stable insertion sort by sort order: no allocation, and few canvases.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    for (Canvas* c : canvases_) Visit(c->gameObject(), *c, -1, 1.0f, true, -1);
}

void UiLayout::Visit(GameObject& object, Canvas& canvas, int parent, float alpha, bool raycasts, int clip) {
    const int index = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    UiNode n;
    n.object = &object;
    n.canvas = &canvas;
    n.clip = clip;
    if (parent < 0) {
        n.rect = {{0.0f, 0.0f}, canvas.size()};
        n.toCanvas = Affine2{};
    } else {
        const UiNode& p = nodes_[static_cast<size_t>(parent)];
        RectTransform::Compute(object, p.rect, p.toCanvas, n.rect, n.toCanvas);
    }
    // One pass over the components finds everything the layout needs.
    for (const auto& c : object.components()) {
        if (c->destroyed())
            continue;
        Component* comp = c.get();
        if (auto* rt = ComponentCast<RectTransform>(comp)) {
            rt->SetComputed(n.rect, n.toCanvas);
        } else if (auto* g = ComponentCast<Graphic>(comp)) {
            if (g->enabled() && !n.graphic)
                n.graphic = g;
        } else if (auto* group = ComponentCast<CanvasGroup>(comp)) {
            if (group->enabled()) {
                alpha *= group->alpha();
                raycasts = raycasts && group->blocksRaycasts();
            }
        } else if (auto* b = ComponentCast<Button>(comp)) {
            if (!b->interactable() || !b->enabled() || !CanvasGroup::AllowsInteraction(object))
                alpha *= Button::kDisabledAlpha;
        } else if (auto* m = ComponentCast<Mask>(comp)) {
            n.masks = m->enabled();
        }
    }
    n.alpha = alpha;
    n.raycasts = raycasts;
    if (auto* text = ComponentCast<Text>(n.graphic))
        text->Layout(n.rect);
    nodes_[static_cast<size_t>(index)] = n;
    const int childClip = n.masks ? index : clip;
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.destroyed() && o.activeSelf())
            Visit(o, canvas, index, alpha, raycasts, childClip);
    }
    nodes_[static_cast<size_t>(index)].end = static_cast<int>(nodes_.size());
}

bool UiLayout::Inside(int index, glm::vec2 p) const {
    for (int i = index; i >= 0;) {
        const UiNode& n = nodes_[static_cast<size_t>(i)];
        if (!n.rect.Contains(n.toCanvas.Inverse().Apply(p)))
            return false;
        i = n.clip;
    }
    return true;
}

UiHit UiLayout::Raycast(glm::vec2 screen) const {
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const UiNode& n = nodes_[static_cast<size_t>(i)];
        if (!n.graphic || !n.graphic->raycastTarget || !n.raycasts)
            continue;
        const glm::vec2 p = n.canvas->ScreenToCanvas(screen);
        if (Inside(i, p))
            return {i, n.object, n.canvas, p};
    }
    return {};
}

int UiLayout::Find(const GameObject* object) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].object == object)
            return static_cast<int>(i);
    return -1;
}

}  // namespace engine
