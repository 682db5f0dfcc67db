#pragma once
/// One event of the bus: an ordered list of (object, member function) bindings taking `Args...`.
///
///     slot.Bind<&CrashCollision::Crash>(this);         // appends; the same pair twice is called twice
///     slot.Bind<Save, &Save::SaveGame>(this);          // names the class when the member is overloaded
///     slot.Unbind<&CrashCollision::Crash>(this);       // removes the last equal binding, if any
///     slot.RaiseIfBound();                             // the raisers' pattern: raise only when bound
///
/// A raise calls the list as it stood when the raise began, so handlers may bind or unbind (themselves or
/// others) and change only later raises. The list is shared copy-on-write: a raise only copies a shared
/// pointer and never allocates; a change made while no raise holds the list edits it in place.

#include <cstddef>
#include <memory>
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

    bool HasBindings() const { return list_ && !list_->empty(); }
    size_t BindingCount() const { return list_ ? list_->size() : 0; }

    /// Calls every binding of the list as it is now, in binding order.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_;  // keeps this list alive whatever handlers change
        if (!snapshot)
            return;
        for (const Binding& b : *snapshot) b.call(b.object, args...);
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
        bool operator==(const Binding&) const = default;
    };
    using List = std::vector<Binding>;

    template <class C, void (C::*MemFn)(Args...)>
    static void Thunk(void* object, Args... args) {
        (static_cast<C*>(object)->*MemFn)(args...);
    }

    // A list that only this slot holds may change in place; one a raise holds is copied first.
    List& Writable() {
        if (!list_)
            list_ = std::make_shared<List>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<List>(*list_);
        return *list_;
    }
    void Add(const Binding& binding) { Writable().push_back(binding); }
    void Remove(const Binding& binding) {
        if (!list_)
            return;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == binding) {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> list_;
};

}  // namespace game
