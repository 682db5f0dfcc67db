#pragma once
/// A named object in a scene: an active flag, a Transform, a physics layer and its components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    /// Creates an object in the scene being built, else in the open scene (see SceneManager).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    /// Creates an object in a given scene.
    static GameObject& Create(Scene& scene, std::string name, Transform* parent = nullptr);

    /// Destroys the object, its children and their components: OnDisable and OnDestroy run now, delayed calls
    /// and routines end now, the memory goes at the end of the frame. A destroyed object takes part in
    /// nothing more.
    static void Destroy(GameObject& object);
    /// Destroys one component (its delayed calls and routines end).
    static void Destroy(Component& component);
    /// Moves a root object (with its children) to the scene that survives every load.
    static void DontDestroyOnLoad(GameObject& object);

    /// Finds an active-or-not object by a full path from a scene root ("Canvas/main_panel/play_button") or by
    /// a bare name that is unique among the open scenes; nullptr when absent or ambiguous.
    static GameObject* Find(std::string_view pathOrName);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Full path from the scene root, e.g. "Canvas/main_panel/play_button".
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active and all parents active: what the game (and automation) calls visible.
    bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool destroyed() const { return destroyed_; }
    Scene* scene() const { return scene_; }
    /// Unique to this object among every object made in the process: a reader that keeps an address can
    /// tell a later object at the same address from it.
    std::uint64_t serial() const { return serial_; }

    // ---- change counts, for readers that keep what they worked out from an object (the UI's layout)
    /// Changes to this object's local pose or to a setting of its UI components since it was made.
    unsigned revision() const { return touches_ + transform_.localVersion(); }
    /// Called by a component when a setting the UI lays out or draws from changed.
    void Touch() {
        ++touches_;
        Transform::WatchedChanged();
    }
    /// Changes to the shape of the open scenes: objects made, destroyed, switched on or off, re-parented or
    /// re-ordered; components added, enabled, disabled or destroyed.
    static unsigned hierarchyRevision() { return hierarchyRevision_; }
    static void HierarchyChanged() { ++hierarchyRevision_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        ref.typeId_ = Component::TypeIdOf<T>();
        ref.frameHooks_ = Component::FrameHooksOf<T>();
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get()))
                    out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Loop;

    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    int RootIndex() const;
    void SetRootIndex(int index);
    // Runs OnEnable/OnDisable (and Awake on first activation) down the hierarchy after a change of activity.
    void PropagateActivity(bool wasActive);
    void ApplyActivity(bool isActive, bool deferring);
    void MarkDestroyed();
    // Recomputes activeInHierarchy_ down the subtree after a change of activity or parent.
    void RefreshActiveInHierarchy();

    std::string name_;
    std::string tag_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and every parent, kept up to date
    bool destroyed_ = false;
    unsigned touches_ = 0;
    std::uint64_t serial_ = ++lastSerial_;
    static inline std::uint64_t lastSerial_ = 0;
    static inline unsigned hierarchyRevision_ = 0;
    static inline bool anyDestroyed_ = false;  // since the scenes last let go of their destroyed objects
};

}  // namespace engine
