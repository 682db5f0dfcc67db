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

const std::vector<Scene::FramedCall>& Scene::Framed(unsigned char hook) {
    static constexpr unsigned char kHooks[] = {Component::kFixedUpdateHook, Component::kUpdateHook,
                                               Component::kLateUpdateHook};
    if (framedStale_) {
        framedStale_ = false;
        for (size_t h = 0; h < framed_.size(); ++h) {
            framed_[h].clear();
            for (const auto& o : objects_)
                for (const auto& c : o->components())
                    if ((c->frameHooks_ & kHooks[h]) && !c->destroyed())
                        framed_[h].push_back({o.get(), c.get()});
        }
    }
    for (size_t h = 0; h < framed_.size(); ++h)
        if (hook == kHooks[h])
            return framed_[h];
    return framed_[0];
}

size_t Scene::objectCount() const {
    size_t n = 0;
    for (const auto& o : objects_) n += o->destroyed() ? 0 : 1;
    return n;
}

}  // namespace engine
