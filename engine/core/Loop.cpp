#include "engine/core/Loop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

void Loop::AddSubsystem(Subsystem* subsystem) {
    if (std::find(subsystems_.begin(), subsystems_.end(), subsystem) == subsystems_.end())
        subsystems_.push_back(subsystem);
}

void Loop::RemoveSubsystem(Subsystem* subsystem) {
    std::erase(subsystems_, subsystem);
}

template <class Fn>
void Loop::ForEachComponent(Fn&& fn) {
    // Scenes, objects and components are walked by index: a call may create objects or components, which join
    // at the end of their lists (and only take part once started).
    Scene* scenes[SceneManager::kMaxOpenScenes];
    const size_t sceneCount = SceneManager::OpenScenes(scenes);
    for (size_t s = 0; s < sceneCount; ++s) {
        Scene* scene = scenes[s];
        for (size_t i = 0; i < scene->objects_.size(); ++i) {
            GameObject* object = scene->objects_[i].get();
            if (object->destroyed_ || !object->activeInHierarchy())
                continue;
            for (size_t c = 0; c < object->components_.size(); ++c) {
                Component* component = object->components_[c].get();
                if (component->destroyed_ || !component->enabledCalled_)
                    continue;
                fn(*component);
                if (object->destroyed_ || !object->activeInHierarchy())
                    break;
            }
        }
    }
}

template <class Fn>
void Loop::ForEachFramed(unsigned char hook, Fn&& fn) {
    // Only the components that have this hook are walked, from the scene's list of them. The list is taken
    // once per scene: objects or components made during the walk are not started yet, so they would not be
    // called in it anyway. An object switched off or destroyed by a call hears no more calls.
    Scene* scenes[SceneManager::kMaxOpenScenes];
    const size_t sceneCount = SceneManager::OpenScenes(scenes);
    for (size_t s = 0; s < sceneCount; ++s) {
        const std::vector<Scene::FramedCall>& calls = scenes[s]->Framed(hook);
        for (size_t i = 0; i < calls.size(); ++i) {
            const Scene::FramedCall call = calls[i];
            if (call.object->destroyed_ || !call.object->activeInHierarchy())
                continue;
            Component* component = call.component;
            if (component->destroyed_ || !component->enabledCalled_ || !component->started_)
                continue;
            fn(*component);
        }
    }
}

void Loop::Frame(float unscaledSeconds) {
    Time::BeginFrame(unscaledSeconds);
    SceneManager::ProcessLoads();
    for (Subsystem* s : subsystems_) s->PollInput();

    // The start pass walks the scenes only when some component is waiting for its first frame.
    if (startsPending_) {
        startsPending_ = false;
        ForEachComponent([](Component& c) {
            if (!c.started_) {
                c.started_ = true;
                c.Start();
            }
        });
    }

    if (Time::timeScale > 0.0f) {
        accumulator_ += Time::deltaTime();
        while (accumulator_ >= Time::fixedDeltaTime - 1e-7) {
            accumulator_ -= Time::fixedDeltaTime;
            ForEachFramed(Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
            for (Subsystem* s : subsystems_) s->FixedStep(Time::fixedDeltaTime);
        }
    }

    ForEachFramed(Component::kUpdateHook, [](Component& c) { c.Update(); });
    Scheduler::Get().Pass();
    ForEachFramed(Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });
    for (Subsystem* s : subsystems_) s->Render();
    SceneManager::FlushDestroyed();
    for (Subsystem* s : subsystems_) s->EndFrame();
}

void Loop::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void Loop::Reset() {
    SceneManager::UnloadAll();
    Scheduler::Get().Clear();
    Time::Reset();
    accumulator_ = 0.0;
}

}  // namespace engine
