#include "game/core/StartScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/Initialization.h"

namespace game {

void StartScene::Start() {
    for (size_t i = 0; i < list_init.size(); ++i) {
        engine::GameObject* object = list_init[i];
        // A bad entry is skipped with a line in the log; the rest of the scene still starts.
        if (!object || object->destroyed()) {
            engine::Log::Warning("StartScene: entry " + std::to_string(i) + " of " + gameObject().path() +
                                 " has no object");
            continue;
        }
        auto* init = object->GetComponent<Initialization>();
        if (!init) {
            engine::Log::Warning("StartScene: " + object->path() + " has nothing to initialise");
            continue;
        }
        init->Init();
    }
}

}  // namespace game
