#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

void Scene::GetObjects(std::vector<GameObject*>& out) const {
    for (const auto& o : objects_)
        if (!o->destroyed())
            out.push_back(o.get());
}

const std::vector<GameObject*>& Scene::Framed() {
    if (framedStale_) {
        framedStale_ = false;
        framed_.clear();
        for (const auto& o : objects_)
            for (const auto& c : o->components())
                if (c->frameHooks_ && !c->destroyed()) {
                    framed_.push_back(o.get());
                    break;
                }
    }
    return framed_;
}

size_t Scene::objectCount() const {
    size_t n = 0;
    for (const auto& o : objects_) n += o->destroyed() ? 0 : 1;
    return n;
}

}  // namespace engine
