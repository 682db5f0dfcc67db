/*
 * Lists a scene's live objects and keeps the per-frame call lists. Destroyed objects stay in
 * objects_ until they are flushed, so the walks here skip them.
 */
#include "engine/core/Scene.h"

#include <bit>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// Defined where GameObject is a complete type, which deleting the owned objects needs.
Scene::~Scene() = default;

// Appends without clearing, so a caller can gather several scenes into one vector.
void Scene::GetObjects(std::vector<GameObject*>& out) const {
    for (const auto& o : objects_)
        if (!o->destroyed())
            out.push_back(o.get());
}

const std::vector<Scene::FramedCall>& Scene::Framed(unsigned char hook) {
    static_assert(Component::kFixedUpdateHook == 1 && Component::kUpdateHook == 2 &&
                  Component::kLateUpdateHook == 4);  // the list h holds the hook 1 << h
    if (framedStale_) {
        framedStale_ = false;
        // One flag covers all three lists, so they are rebuilt together whichever hook was asked
        // for.
        for (size_t h = 0; h < framed_.size(); ++h) {
            framed_[h].clear();
            for (const auto& o : objects_)
                for (const auto& c : o->components())
                    if ((c->frameHooks_ & (1u << h)) && !c->destroyed())
                        framed_[h].push_back({o.get(), c.get()});
        }
    }
    // The hook's bit position is its list: hook 4 has two trailing zeros and picks framed_[2].
    return framed_[static_cast<size_t>(std::countr_zero(hook))];
}

size_t Scene::objectCount() const {
    size_t n = 0;
    for (const auto& o : objects_) n += o->destroyed() ? 0 : 1;
    return n;
}

}  // namespace engine
