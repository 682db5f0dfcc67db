/*
 * Keeps one object alive across scene loads: the first copy to wake claims the static pointer, and
 * later copies destroy themselves.
 */
#include "game/core/Instance.h"

#include "engine/core/GameObject.h"

namespace game {

void Instance::Awake() {
    if (instance && instance != this && !instance->destroyed()) {
        engine::GameObject::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void Instance::OnDestroy() {
    // The comparison keeps a destroyed duplicate from clearing the survivor's pointer.
    if (instance == this)
        instance = nullptr;
}

}  // namespace game
