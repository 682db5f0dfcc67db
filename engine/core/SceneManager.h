#pragma once
/// Scenes by name: a registry of builders, asynchronous loads that replace the open scene over frames, and
/// the scene of objects that survive every load.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class GameObject;
class Component;

/// Progress of one scene load; `isDone` once the new scene's objects are awake and enabled.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0.0f;
    bool isDone = false;
};

/// While one of these lives, new objects wait with Awake/OnEnable until it ends, so a builder can create a
/// whole hierarchy and set its fields first. Scene builders run inside one.
class ActivationBatch {
public:
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);

    /// Queues a load that replaces the open scene. Loads run one after another, each over at least two
    /// frames: the old scene goes and the new one is built (progress 0.9), then its objects wake (progress 1,
    /// done).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Replaces the open scene at once (start-up and tests). The old scene's objects are destroyed now and
    /// freed when the frame ends, as destroyed objects are.
    static bool LoadScene(std::string_view name);

    /// The open scene (the last one loaded), or nullptr before the first load.
    static Scene* ActiveScene();
    /// The scene of objects marked to survive loads.
    static Scene& PersistentScene();
    /// Open scenes: the persistent scene first, then the active one.
    static void GetOpenScenes(std::vector<Scene*>& out);
    static constexpr size_t kMaxOpenScenes = 3;
    /// The same without allocating; returns the count.
    static size_t OpenScenes(Scene* (&out)[kMaxOpenScenes]);
    static bool loading();
    /// Calls `fn` on every live component of the open scenes (application notices: pause, quit).
    static void ForEachComponent(const std::function<void(Component&)>& fn);

    /// Called by the loop at the start of each frame: advances the front load by one step.
    static void ProcessLoads();
    /// Frees destroyed objects and replaced scenes; called by the loop at the end of each frame.
    static void FlushDestroyed();
    /// Destroys every scene, the persistent one included (shutdown and tests). Builders stay registered.
    static void UnloadAll();

private:
    friend class GameObject;
    friend class ActivationBatch;
    static Scene& SceneForNewObject();
    static void Defer(GameObject& object);
    static bool Deferring();
    static void DestroyScene(std::unique_ptr<Scene>& scene);
    static void Wake(GameObject& object);
};

}  // namespace engine
