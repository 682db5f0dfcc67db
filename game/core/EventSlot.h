#pragma once
/// One event of the bus: an ordered list of (object, member function) bindings taking `Args...`.
///
///     slot.Bind<&CrashCollision::Crash>(this);         // appends; the same pair twice is called twice
///     slot.Bind<Save, &Save::SaveGame>(this);          // names the class when the member is overloaded
///     slot.Unbind<&CrashCollision::Crash>(this);       // removes the last equal binding, if any
///     slot.RaiseIfBound();                             // the raisers' pattern: raise only when bound
///
/// A raise calls the bindings the list held when the raise began, in order, minus any removed since: a
/// binding added during a raise is first called by the next raise, and one removed during a raise (its object
/// disabled or destroyed by an earlier handler) is not called later in it. Removal during a raise only marks
/// the binding dead; the list drops dead bindings once the outermost raise returns. A raise never allocates.
/// Main thread only.

#include <cstddef>
#include <vector>

namespace game {

namespace detail {
template <class MemFn>
struct MemberClass;
template <class C, class... A>
struct MemberClass<void (C::*)(A...)> {
    using type = C;
};
}  // namespace detail

template <class... Args>
class EventSlot {
public:
    EventSlot() = default;
    EventSlot(const EventSlot&) = delete;
    EventSlot& operator=(const EventSlot&) = delete;

    /// The type of a member function of C that this slot can call.
    template <class C>
    using Handler = void (C::*)(Args...);

    /// Appends (object, member function).
    template <auto MemFn>
    void Bind(typename detail::MemberClass<decltype(MemFn)>::type* object) {
        using C = typename detail::MemberClass<decltype(MemFn)>::type;
        Add({object, &Thunk<C, MemFn>});
    }
    /// The same, with the class named so that an overloaded member resolves to the slot's signature.
    template <class C, void (C::*MemFn)(Args...)>
    void Bind(C* object) {
        Add({object, &Thunk<C, MemFn>});
    }

    /// Removes the last binding equal to (object, member function); nothing when there is none.
    template <auto MemFn>
    void Unbind(typename detail::MemberClass<decltype(MemFn)>::type* object) {
        using C = typename detail::MemberClass<decltype(MemFn)>::type;
        Remove({object, &Thunk<C, MemFn>});
    }
    template <class C, void (C::*MemFn)(Args...)>
    void Unbind(C* object) {
        Remove({object, &Thunk<C, MemFn>});
    }

    bool HasBindings() const { return list_.size() > dead_; }
    size_t BindingCount() const { return list_.size() - dead_; }

    /// Calls every live binding that the list held when the raise began, in binding order.
    void Raise(Args... args) const {
        const size_t end = list_.size();
        if (end == 0)
            return;
        RaiseScope scope(*this);
        // Indexing, not iterators: a handler may bind, which can move the list.
        for (size_t i = 0; i < end; ++i) {
            const Binding b = list_[i];
            if (b.live)
                b.call(b.object, args...);
        }
    }
    /// The raisers' pattern: `if (HasBindings()) Raise(args...)`.
    void RaiseIfBound(Args... args) const {
        if (HasBindings())
            Raise(args...);
    }

private:
    struct Binding {
        void* object;
        void (*call)(void*, Args...);
        bool live = true;
        bool Same(const Binding& other) const { return object == other.object && call == other.call; }
    };

    template <class C, void (C::*MemFn)(Args...)>
    static void Thunk(void* object, Args... args) {
        (static_cast<C*>(object)->*MemFn)(args...);
    }

    // Counts nested raises; the last one out drops the bindings removed meanwhile.
    class RaiseScope {
    public:
        explicit RaiseScope(const EventSlot& slot) : slot_(slot) { ++slot_.raising_; }
        ~RaiseScope() {
            if (--slot_.raising_ == 0 && slot_.dead_ > 0) {
                std::erase_if(slot_.list_, [](const Binding& b) { return !b.live; });
                slot_.dead_ = 0;
            }
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;

    private:
        const EventSlot& slot_;
    };

    void Add(const Binding& binding) { list_.push_back(binding); }
    void Remove(const Binding& binding) {
        for (size_t i = list_.size(); i-- > 0;) {
            Binding& b = list_[i];
            if (!b.live || !b.Same(binding))
                continue;
            if (raising_ > 0) {  // running raises still index the list: leave the entry, marked
                b.live = false;
                ++dead_;
            } else {
                list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    // Raising is const to its callers; the bookkeeping of dead entries is not part of the slot's value.
    mutable std::vector<Binding> list_;
    mutable size_t dead_ = 0;
    mutable int raising_ = 0;
};

}  // namespace game
