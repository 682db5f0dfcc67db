/*
 * Opens and replaces scenes, and decides when new objects wake and when dead ones are freed. A
 * builder fills a scene while the defer depth is above zero, so its objects collect in a shared
 * list and are woken together later. LoadScene does this in one call; a queued load is spread over
 * two ProcessLoads calls. Replaced scenes are destroyed at once but kept in a retired list until
 * FlushDestroyed, which must run after the frame's handlers have returned.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct PendingLoad {
    std::shared_ptr<AsyncOperation> op;
    bool built = false;
};

struct State {
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> scratch;  // objects made before any scene is open
    // Scenes replaced during the frame: their objects are destroyed at once and freed when the frame ends, so
    // a replacement made from inside a handler never frees the caller's or a later handler's object.
    std::vector<std::unique_ptr<Scene>> retired;
    std::deque<PendingLoad> loads;
    int deferDepth = 0;
    std::vector<GameObject*> deferred;
};

// Built on the first call, so a Register made during static initialisation finds it ready.
State& S() {
    static State state;
    return state;
}

}  // namespace

// Can be called again on the same object: awoken_ and enabledCalled_ keep a component from being
// woken or enabled twice.
void SceneManager::Wake(GameObject& object) {
    if (object.destroyed() || !object.activeInHierarchy())
        return;
    // Indexing, not iterators: Awake may add components.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (object.destroyed())
            return;
        if (c.destroyed())
            continue;
        if (!c.awoken_) {
            // Set before the call, so a nested Wake of this object does not run Awake again.
            c.awoken_ = true;
            c.Awake();
        }
        // Tested after Awake, which may have destroyed or disabled the component or deactivated
        // its object.
        if (!c.destroyed() && c.enabled() && !c.enabledCalled_ && object.activeInHierarchy()) {
            c.CallOnEnable();
        }
    }
}

ActivationBatch::ActivationBatch() {
    ++S().deferDepth;
}

ActivationBatch::~ActivationBatch() {
    State& s = S();
    // Only the outermost batch wakes anything: with two alive, ending the inner one takes the
    // depth from 2 to 1 and returns.
    if (--s.deferDepth > 0)
        return;
    // Wake in creation order; objects created while waking wake in the same sweep.
    std::vector<GameObject*> deferred;
    // Swapped out first, because an Awake may open a batch of its own; that batch then fills and
    // wakes a fresh list, not the one being walked.
    deferred.swap(s.deferred);
    for (GameObject* o : deferred) SceneManager::Wake(*o);
}

void SceneManager::Register(std::string name, Builder builder) {
    S().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    return S().builders.find(name) != S().builders.end();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::string(name);
    // An unknown scene's load never completes.
    RL_CHECK_V(IsRegistered(name), op, "Scene not found: " + op->sceneName);
    // The load only starts at the next ProcessLoads, so the caller's scene is still open when this
    // returns.
    S().loads.push_back({op, false});
    return op;
}

void SceneManager::DestroyScene(std::unique_ptr<Scene>& scene) {
    if (!scene)
        return;
    // Walks a copy, so the loop does not depend on roots_ staying unchanged while its objects are
    // destroyed.
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* root : roots) GameObject::Destroy(*root);
    // Objects not reachable from a root (already detached) are destroyed too.
    for (auto& o : scene->objects_)
        if (!o->destroyed())
            GameObject::Destroy(*o);
    // The move leaves the caller's pointer null, ready for a new scene, while the old one lives on
    // in the retired list.
    S().retired.push_back(std::move(scene));
}

bool SceneManager::LoadScene(std::string_view name) {
    State& s = S();
    auto it = s.builders.find(name);
    // Tested before the old scene goes, so an unknown name leaves the open scene as it was.
    RL_CHECK_V(it != s.builders.end(), false, "Scene not found: " + std::string(name));
    DestroyScene(s.active);
    s.active = std::make_unique<Scene>(std::string(name));
    {
        // The inner block ends the batch, so the new objects have been woken before true is
        // returned.
        ActivationBatch batch;
        it->second(*s.active);
    }
    return true;
}

void SceneManager::ProcessLoads() {
    State& s = S();
    if (s.loads.empty())
        return;
    // This reference stays good if a handler queues another load, since push_back on a deque does
    // not move its elements.
    PendingLoad& load = s.loads.front();
    auto it = s.builders.find(load.op->sceneName);
    if (!load.built) {
        // Step one: the old scene goes, the new one is built with its objects still asleep.
        DestroyScene(s.active);
        s.active = std::make_unique<Scene>(load.op->sceneName);
        // Counts by hand where LoadScene uses an ActivationBatch, whose end would wake the objects
        // now. A batch inside the builder only goes from 2 back to 1, so it wakes nothing either.
        ++s.deferDepth;
        it->second(*s.active);
        --s.deferDepth;
        load.built = true;
        load.op->progress = 0.9f;
        return;
    }
    // Step two: the new scene wakes, in creation order.
    std::vector<GameObject*> deferred;
    deferred.swap(s.deferred);
    for (GameObject* o : deferred) Wake(*o);
    load.op->progress = 1.0f;
    load.op->isDone = true;
    // Popped last: load refers to this entry, and loading() stays true until the waking is over.
    s.loads.pop_front();
}

Scene* SceneManager::ActiveScene() {
    return S().active.get();
}

Scene& SceneManager::PersistentScene() {
    State& s = S();
    if (!s.persistent)
        s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return *s.persistent;
}

void SceneManager::GetOpenScenes(std::vector<Scene*>& out) {
    State& s = S();
    if (s.persistent)
        out.push_back(s.persistent.get());
    if (s.active)
        out.push_back(s.active.get());
    if (s.scratch)
        out.push_back(s.scratch.get());
}

// Entries of out past the returned count are left unwritten.
size_t SceneManager::OpenScenes(Scene* (&out)[kMaxOpenScenes]) {
    State& s = S();
    size_t n = 0;
    if (s.persistent)
        out[n++] = s.persistent.get();
    if (s.active)
        out[n++] = s.active.get();
    if (s.scratch)
        out[n++] = s.scratch.get();
    return n;
}

// Objects are gathered before the first call, so ones made by fn are not visited. Components are
// indexed live, so one that fn appends to the current object is.
void SceneManager::ForEachComponent(const std::function<void(Component&)>& fn) {
    std::vector<Scene*> scenes;
    GetOpenScenes(scenes);
    std::vector<GameObject*> objects;
    for (Scene* s : scenes) s->GetObjects(objects);
    for (GameObject* o : objects)
        for (size_t i = 0; i < o->components().size(); ++i)
            if (!o->components()[i]->destroyed())
                fn(*o->components()[i]);
}

bool SceneManager::loading() {
    return !S().loads.empty();
}

Scene& SceneManager::SceneForNewObject() {
    State& s = S();
    if (s.active)
        return *s.active;
    if (!s.scratch)
        s.scratch = std::make_unique<Scene>("Untitled");
    return *s.scratch;
}

void SceneManager::Defer(GameObject& object) {
    S().deferred.push_back(&object);
}
bool SceneManager::Deferring() {
    return S().deferDepth > 0;
}

void SceneManager::FlushDestroyed() {
    // Comes before the early return, so replaced scenes are freed even when the flag is down.
    S().retired.clear();
    if (!GameObject::anyDestroyed_)
        return;
    // Lowered before the sweep, so a raise while objects are being freed is kept for the next
    // flush.
    GameObject::anyDestroyed_ = false;
    Scene* scenes[kMaxOpenScenes];
    const size_t count = OpenScenes(scenes);
    for (size_t i = 0; i < count; ++i) {
        Scene* scene = scenes[i];
        auto& objects = scene->objects_;
        if (std::none_of(objects.begin(), objects.end(), [](auto& o) { return o->destroyed(); }))
            continue;
        std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
        // The framed lists hold raw pointers to the objects just freed and must be rebuilt before
        // the next walk.
        scene->framedStale_ = true;
    }
}

void SceneManager::UnloadAll() {
    State& s = S();
    s.loads.clear();
    DestroyScene(s.active);
    DestroyScene(s.scratch);
    DestroyScene(s.persistent);
    s.retired.clear();
    // These are raw pointers to objects that may just have been freed with their scenes.
    s.deferred.clear();
    s.deferDepth = 0;
}

}  // namespace engine
