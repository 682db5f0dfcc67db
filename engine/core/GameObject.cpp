/*
 * Builds and tears down the object tree and turns changes of activity into the components' Awake,
 * OnEnable, OnDisable and OnDestroy calls. A scene owns its objects through objects_ and lists the
 * parentless ones in roots_, so creation, re-parenting, destruction and moves between scenes must
 * keep both in step with the transforms. While SceneManager is deferring, waking is handed to it
 * instead of running here. Destruction runs the hooks and sets flags at once, but the objects stay
 * in memory until later.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Log.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : name_(std::move(name)), transform_(*this), scene_(&scene) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Create(parent ? *parent->gameObject().scene() : SceneManager::SceneForNewObject(), std::move(name),
                  parent);
}

GameObject& GameObject::Create(Scene& scene, std::string name, Transform* parent) {
    // The constructor is private, so std::make_unique could not call it.
    auto object = std::unique_ptr<GameObject>(new GameObject(scene, std::move(name)));
    GameObject& ref = *object;
    scene.objects_.push_back(std::move(object));
    HierarchyChanged();
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
        // A new object's own flag is true, so the parent's cached flag alone gives the result.
        ref.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        scene.roots_.push_back(&ref);
    }
    if (SceneManager::Deferring())
        SceneManager::Defer(ref);
    return ref;
}

// Takes ownership and wakes the component at once on an active object. On an inactive one, Awake
// waits until ApplyActivity first switches the object on.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    HierarchyChanged();
    // The scene's lists of per-frame calls are now out of date; a component that overrides no
    // frame hook has no place in them.
    if (c.frameHooks_)
        scene_->framedStale_ = true;
    if (destroyed_ || !activeInHierarchy())
        return;
    // During a batch the component wakes when the batch ends, also on an object that is already awake.
    if (SceneManager::Deferring()) {
        SceneManager::Defer(*this);
        return;
    }
    // Set before the call, so an Awake that switches its own object off and on is not entered
    // twice.
    c.awoken_ = true;
    c.Awake();
    // Awake may have disabled or destroyed the component, switched the object off, or already
    // brought on OnEnable by toggling the flag, so everything is checked afresh.
    if (!c.destroyed_ && c.enabled_ && !c.enabledCalled_ && activeInHierarchy()) {
        c.CallOnEnable();
    }
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name_ + "/" + p;
    return p;
}

// Relies on the parent's cached flag being current, which is why the recursion runs from the top
// down.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    for (Transform* child : transform_.children_) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_)
        return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    HierarchyChanged();
    // The whole subtree's flags are settled before any hook runs, so OnEnable and OnDisable see
    // the new state on every object below.
    RefreshActiveInHierarchy();
    PropagateActivity(wasActive);
}

namespace {
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

void GameObject::PropagateActivity(bool wasActive) {
    const bool isActive = activeInHierarchy();
    // Under an inactive parent, SetActive(true) changes only activeSelf_: the effective state is
    // false before and after, so no hooks run.
    if (wasActive == isActive)
        return;
    ApplyActivity(isActive, SceneManager::Deferring());
}

// Walks the subtree in place (no list is made: road segments go off and on while driving). A child whose own
// flag is off was and stays inactive, with all below it.
void GameObject::ApplyActivity(bool isActive, bool deferring) {
    if (destroyed_)
        return;
    // During a batch what comes on wakes when the batch ends; what goes off stops at once.
    if (isActive && deferring) {
        SceneManager::Defer(*this);
    } else {
        // Walked by index with the size read each time, because a hook may attach components and
        // make the vector reallocate.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroyed_)
                continue;
            if (isActive) {
                if (!c.awoken_) {
                    c.awoken_ = true;
                    c.Awake();
                }
                // The object is asked again for each component, since an earlier one's hook may
                // have switched it off.
                if (!c.destroyed_ && c.enabled_ && !c.enabledCalled_ && activeInHierarchy()) {
                    c.CallOnEnable();
                }
            } else {
                if (c.enabledCalled_) {
                    c.CallOnDisable();
                }
                // Routines end when the object goes inactive, whereas SetEnabled(false) does not
                // stop them. Delayed calls are not cancelled in either case.
                Scheduler::Get().StopRoutines(&c);
            }
        }
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i) {
        GameObject& child = transform_.children_[i]->gameObject();
        if (child.activeSelf_)
            child.ApplyActivity(isActive, deferring);
    }
}

// Needs the transform's new parent to be in place already, as both the flags and the root list are
// worked out from it. It runs no hooks; those come from PropagateActivity.
void GameObject::OnParentChanged() {
    HierarchyChanged();
    RefreshActiveInHierarchy();
    // Keep the root list of the scene in step with the hierarchy.
    auto& roots = scene_->roots_;
    const bool listed = std::find(roots.begin(), roots.end(), this) != roots.end();
    if (transform_.parent() && listed)
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    if (!transform_.parent() && !listed)
        roots.push_back(this);
}

// For an object that is not a root this gives the number of roots, one past the last valid index.
int GameObject::RootIndex() const {
    const auto& roots = scene_->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

// For roots only: the insert adds the object to the list whether or not it was there before.
void GameObject::SetRootIndex(int index) {
    HierarchyChanged();
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    // Clamped after the erase, so the upper bound means append. With roots A, B, C, moving A to 5
    // leaves B, C, clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, this);
}

void GameObject::MarkDestroyed() {
    if (destroyed_)
        return;
    // Children first, as they go with their parent.
    std::vector<Transform*> children = transform_.children_;
    // Walks a copy, as a hook may re-parent transforms and alter the original list.
    for (Transform* child : children) child->gameObject().MarkDestroyed();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_)
            continue;
        if (c.enabledCalled_) {
            c.CallOnDisable();
        }
        Scheduler::Get().CancelInvokes(&c);
        Scheduler::Get().StopRoutines(&c);
        // OnDestroy is the counterpart of Awake: a component that never woke gets neither.
        if (c.awoken_)
            c.OnDestroy();
        c.destroyed_ = true;
    }
    // Raised last, so the hooks above still find their own object undestroyed while its children
    // already report destroyed.
    destroyed_ = true;
    anyDestroyed_ = true;
}

void GameObject::Destroy(GameObject& object) {
    if (object.destroyed_)
        return;
    HierarchyChanged();
    object.MarkDestroyed();
    // Detaching follows the hooks, so OnDisable and OnDestroy can still reach the parent. Only the
    // top object is unlinked; its descendants stay attached below it.
    object.transform_.DetachFromParent();
    auto& roots = object.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
}

// Keeps the order of MarkDestroyed. The component stays in components_ with its flag set, and
// GetComponent skips it from then on.
void GameObject::Destroy(Component& component) {
    if (component.destroyed_)
        return;
    HierarchyChanged();
    if (component.enabledCalled_) {
        component.CallOnDisable();
    }
    Scheduler::Get().CancelInvokes(&component);
    Scheduler::Get().StopRoutines(&component);
    if (component.awoken_)
        component.OnDestroy();
    component.destroyed_ = true;
}

void GameObject::DontDestroyOnLoad(GameObject& object) {
    // Climbs to the root first, so passing a child moves the whole tree it belongs to.
    GameObject* root = &object;
    while (root->transform_.parent()) root = &root->transform_.parent()->gameObject();
    Scene& target = SceneManager::PersistentScene();
    Scene& source = *root->scene_;
    if (&source == &target)
        return;
    HierarchyChanged();
    source.framedStale_ = target.framedStale_ = true;
    std::vector<GameObject*> subtree;
    CollectSubtree(*root, subtree);
    for (GameObject* o : subtree) {
        auto it = std::find_if(source.objects_.begin(), source.objects_.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == source.objects_.end())
            continue;
        // Only the owning pointer changes hands; the object keeps its address, so transform links
        // and references to it remain valid.
        target.objects_.push_back(std::move(*it));
        source.objects_.erase(it);
        o->scene_ = &target;
    }
    source.roots_.erase(std::remove(source.roots_.begin(), source.roots_.end(), root), source.roots_.end());
    target.roots_.push_back(root);
}

namespace {
// Matches the first path segment against the roots and leaves the rest to Transform::Find:
// "Canvas/main_panel/play_button" splits into "Canvas" and "main_panel/play_button". Roots sharing
// a name are tried in turn until one contains the rest.
GameObject* FindInScene(const Scene& scene, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* root : scene.roots()) {
        if (root->destroyed() || root->name() != head)
            continue;
        if (slash == std::string_view::npos)
            return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view pathOrName) {
    std::vector<Scene*> scenes;
    SceneManager::GetOpenScenes(scenes);
    // A path settles for the first match in scene order. A bare name has to be compared to the
    // end, since a second match turns the answer into nullptr.
    if (pathOrName.find('/') != std::string_view::npos) {
        for (Scene* s : scenes)
            if (GameObject* found = FindInScene(*s, pathOrName))
                return found;
        return nullptr;
    }
    GameObject* found = nullptr;
    std::vector<GameObject*> objects;
    for (Scene* s : scenes) {
        objects.clear();
        s->GetObjects(objects);
        for (GameObject* o : objects) {
            if (o->name() != pathOrName)
                continue;
            if (found)
                return nullptr;  // ambiguous
            found = o;
        }
    }
    return found;
}

}  // namespace engine
