#pragma once
/// Base of every behaviour attached to a GameObject.
///
/// Lifecycle: created -> Awake -> OnEnable (when active) -> Start (before its first frame) -> FixedUpdate /
/// Update / LateUpdate every step -> OnDisable -> OnDestroy. Bus handlers are declared once with `Listen` and
/// are bound while the component is enabled. Delayed calls and routines are per component, named, and run in
/// scaled game time.
///
///     CrashCollision::CrashCollision() { Listen<&GlobalEvent::crash, &CrashCollision::Crash>(); }
///     Listen<&GlobalEvent::buyCar, Save, &Save::SaveGame>();  // names the class when the member is
///     overloaded

#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

namespace detail {
template <class MemFn>
struct ListenerClass;
template <class C, class R, class... A>
struct ListenerClass<R (C::*)(A...)> {
    using type = C;
};
}  // namespace detail

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable / OnDisable when the object is active.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    // ---- lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // ---- physics reports (delivered to every component of the collider's object)
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void OnCollisionStay(Collision& /*collision*/) {}
    virtual void OnCollisionExit(Collision& /*collision*/) {}

    // ---- rendering and application notices
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    /// Adds this component's debug shapes (engine/render/Gizmos.h); called once per drawn frame while the
    /// debug view is on, never otherwise.
    virtual void OnDrawGizmos() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // ---- delayed and repeating calls, by name, in scaled time
    /// Calls `fn` once, `delaySeconds` of scaled time from now (at the earliest in the next scheduler pass).
    void Invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
    /// Calls `fn` after `delaySeconds`, then every `periodSeconds`.
    void InvokeRepeating(std::string_view name, float delaySeconds, float periodSeconds,
                         std::function<void()> fn);
    void CancelInvoke(std::string_view name);  ///< every pending call of that name
    void CancelInvoke();                       ///< every pending call of this component
    bool IsInvoking(std::string_view name) const;

    // ---- routines
    /// Starts a routine under a name; it first runs now, up to its first wait.
    void StartCoroutine(std::string_view name, Routine routine);
    void StopCoroutine(std::string_view name);  ///< ends every instance of that name
    void StopAllCoroutines();
    bool IsRunning(std::string_view name) const;

    /// A small number for the component's own class (the one it was added as), -1 when unknown.
    int typeId() const { return typeId_; }

protected:
    /// Tells readers of the object (the UI's layout and drawing) that one of this component's settings
    /// changed.
    void Touch();

    // ---- bus handlers, bound while enabled
    /// Declares (this, MemFn) a binding of `*Slot` (any slot with `Bind` / `Unbind` member templates). Every
    /// declared pair is bound, in declaration order, just before OnEnable and unbound just after OnDisable,
    /// so a component is bound once while enabled and never otherwise. Declared while enabled, it binds at
    /// once.
    template <auto* Slot, auto MemFn>
    void Listen() {
        using C = typename detail::ListenerClass<decltype(MemFn)>::type;
        AddListener({[](Component& c) { Slot->template Bind<MemFn>(static_cast<C*>(&c)); },
                     [](Component& c) { Slot->template Unbind<MemFn>(static_cast<C*>(&c)); }});
    }
    /// The same, with the class named so that an overloaded member resolves to the slot's handler type.
    template <auto* Slot, class C, typename std::remove_pointer_t<decltype(Slot)>::template Handler<C> MemFn>
    void Listen() {
        AddListener({[](Component& c) { Slot->template Bind<C, MemFn>(static_cast<C*>(&c)); },
                     [](Component& c) { Slot->template Unbind<C, MemFn>(static_cast<C*>(&c)); }});
    }

private:
    struct Listener {
        void (*connect)(Component&);
        void (*disconnect)(Component&);
    };
    void AddListener(const Listener& listener);
    // The one place that turns the enabled state on and off: listeners first bound, last unbound.
    void CallOnEnable();
    void CallOnDisable();

    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend class Loop;
    template <class T>
    friend T* ComponentCast(Component* component);

    // The per-frame hooks a class overrides: the frame calls only those (and walks only objects that have
    // one).
    enum FrameHook : unsigned char { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
    template <class T>
    static constexpr unsigned char FrameHooksOf() {
        using Own = void (Component::*)();
        return static_cast<unsigned char>(
            (std::is_same_v<decltype(&T::FixedUpdate), Own> ? 0 : kFixedUpdateHook) |
            (std::is_same_v<decltype(&T::Update), Own> ? 0 : kUpdateHook) |
            (std::is_same_v<decltype(&T::LateUpdate), Own> ? 0 : kLateUpdateHook));
    }

    static int NextTypeId() {
        static int next = 0;
        return next++;
    }
    template <class T>
    static int TypeIdOf() {
        static const int id = NextTypeId();
        return id;
    }

    GameObject* gameObject_ = nullptr;
    int typeId_ = -1;
    unsigned char frameHooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    std::vector<Listener> listeners_;
};

/// `component` as a T, or nullptr: a dynamic_cast whose answer is kept per pair of classes, so a lookup by
/// type compares no type names after the first.
template <class T>
T* ComponentCast(Component* component) {
    if (!component)
        return nullptr;
    const int id = component->typeId_;
    if (id < 0)
        return dynamic_cast<T*>(component);
    // Per T, for each class id: 0 not yet asked, 1 is a T, 2 is not.
    static std::vector<unsigned char> known;
    if (static_cast<size_t>(id) >= known.size())
        known.resize(static_cast<size_t>(id) + 1, 0);
    unsigned char& answer = known[static_cast<size_t>(id)];
    if (answer == 0)
        answer = dynamic_cast<T*>(component) ? 1 : 2;
    if (answer == 2)
        return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(component);
    else
        return dynamic_cast<T*>(component);  // an interface beside Component: only classes that have it
}

}  // namespace engine
