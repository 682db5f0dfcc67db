/*
 * Turns a component's enabled flag into OnEnable and OnDisable calls, keeps its bus bindings in
 * step with them, and passes named delayed calls and routines to the shared Scheduler, keyed by
 * the component itself. enabled_ holds what was asked for and enabledCalled_ what was carried out;
 * they differ while the object is inactive.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scheduler.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::Touch() {
    if (gameObject_)
        gameObject_->Touch();
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_)
        return;
    enabled_ = enabled;
    GameObject::HierarchyChanged();
    // Here only the flag changes; GameObject reads it when it later wakes the component or
    // activates the object.
    if (!awoken_ || !gameObject_->activeInHierarchy())
        return;
    if (enabled && !enabledCalled_)
        CallOnEnable();
    else if (!enabled && enabledCalled_)
        CallOnDisable();
}

void Component::AddListener(const Listener& listener) {
    listeners_.push_back(listener);
    // CallOnEnable has already walked the list by now, so a late listener has to bind itself.
    if (enabledCalled_)
        listener.connect(*this);
}

void Component::CallOnEnable() {
    // Set before any handler runs, so a SetEnabled(false) made inside OnEnable still reaches
    // CallOnDisable.
    enabledCalled_ = true;
    if (!started_)
        Loop::NoteStartPending();
    for (const Listener& l : listeners_) l.connect(*this);
    OnEnable();
}

void Component::CallOnDisable() {
    // Cleared first, so destroying the component from its own OnDisable does not run OnDisable
    // again.
    enabledCalled_ = false;
    OnDisable();
    for (const Listener& l : listeners_) l.disconnect(*this);
}

void Component::Invoke(std::string_view name, float delaySeconds, std::function<void()> fn) {
    // The period of -1 marks a call that does not repeat.
    Scheduler::Get().AddInvoke(this, name, delaySeconds, -1.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string_view name, float delaySeconds, float periodSeconds,
                                std::function<void()> fn) {
    Scheduler::Get().AddInvoke(this, name, delaySeconds, periodSeconds, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    Scheduler::Get().CancelInvoke(this, name);
}
void Component::CancelInvoke() {
    Scheduler::Get().CancelInvokes(this);
}
bool Component::IsInvoking(std::string_view name) const {
    return Scheduler::Get().IsInvoking(this, name);
}

void Component::StartCoroutine(std::string_view name, Routine routine) {
    // An inactive object runs no routines.
    if (destroyed_ || !gameObject_->activeInHierarchy())
        return;
    Scheduler::Get().StartRoutine(this, name, std::move(routine));
}

void Component::StopCoroutine(std::string_view name) {
    Scheduler::Get().StopRoutine(this, name);
}
void Component::StopAllCoroutines() {
    Scheduler::Get().StopRoutines(this);
}
bool Component::IsRunning(std::string_view name) const {
    return Scheduler::Get().IsRunning(this, name);
}

}  // namespace engine
