/*
 * Keeps delayed calls and routines in two vectors and runs the due ones once per Pass. Cancelling
 * or stopping only marks an entry dead; Compact erases the dead ones once no callback is running.
 * That keeps indices steady while callbacks add, cancel or stop work, including their own.
 * Callbacks may also make the vectors grow, so whatever is being run is first moved out of its
 * entry and afterwards put back.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// Lets a call run in the frame whose summed time falls a rounding error short of its due time.
constexpr double kTimeEpsilon = 1e-9;
}

Scheduler& Scheduler::Get() {
    RL_ASSERT(current_, "no engine::Engine is alive: the application and every test fixture make one");
    return *current_;
}

Scheduler::Scheduler() {
    invokes_.reserve(256);
    routines_.reserve(256);
}

void Scheduler::Name::Set(std::string_view s) {
    // A 60-character name keeps its first 47, so names that agree that far count as the same.
    if (s.size() > text.size()) {
        Log::Warning("Scheduler: name too long, cut: " + std::string(s));
        s = s.substr(0, text.size());
    }
    std::copy(s.begin(), s.end(), text.begin());
    size = static_cast<std::uint8_t>(s.size());
}

void Scheduler::AddInvoke(Component* owner, std::string_view name, float delaySeconds, float periodSeconds,
                          std::function<void()> fn) {
    Invocation inv;
    inv.owner = owner;
    inv.name.Set(name);
    // A negative delay counts as 0, which still waits for a Pass and does not call fn here.
    inv.due = Time::timeAsDouble() + std::max(0.0f, delaySeconds);
    inv.period = periodSeconds;
    inv.fn = std::move(fn);
    // Stamped with the running pass so that pass skips it. Outside a pass the stamp is 0, which
    // pass_ never equals because it starts at 1.
    inv.addedInPass = inPass_ ? pass_ : 0;
    invokes_.push_back(std::move(inv));
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
    for (auto& inv : invokes_)
        if (inv.alive && inv.owner == owner && inv.name == name) {
            inv.alive = false;
            dirty_ = true;
        }
    // During a pass the erase is left to the end of Pass, which is walking the vector by index.
    if (!inPass_)
        Compact();
}

void Scheduler::CancelInvokes(const Component* owner) {
    for (auto& inv : invokes_)
        if (inv.alive && inv.owner == owner) {
            inv.alive = false;
            dirty_ = true;
        }
    if (!inPass_)
        Compact();
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invocation& i) { return i.alive && i.owner == owner && i.name == name; });
}

void Scheduler::StartRoutine(Component* owner, std::string_view name, Routine routine) {
    if (!routine.valid())
        return;
    RoutineEntry entry;
    entry.owner = owner;
    entry.name.Set(name);
    entry.routine = std::move(routine);
    entry.addedInPass = inPass_ ? pass_ : 0;
    routines_.push_back(std::move(entry));
    const size_t index = routines_.size() - 1;
    // A routine runs at once up to its first wait; it may stop itself (or others) while it runs.
    const bool wasInPass = inPass_;
    // Makes stops and cancels inside the body leave Compact alone, so index still names this entry
    // afterwards.
    inPass_ = true;
    // Runs from a local because the body may start more routines and make routines_ reallocate.
    Routine local = std::move(routines_[index].routine);
    const bool running = local.Resume();
    routines_[index].routine = std::move(local);
    if (!running)
        routines_[index].alive = false;
    if (!routines_[index].alive)
        dirty_ = true;
    // Restored, not just lowered: a routine started from inside a pass or another routine leaves
    // the erasing to the outermost caller.
    inPass_ = wasInPass;
    if (!inPass_)
        Compact();
}

void Scheduler::StopRoutine(const Component* owner, std::string_view name) {
    for (auto& r : routines_)
        if (r.alive && r.owner == owner && r.name == name) {
            // Only marked, since this may be the routine now running, and a coroutine frame must
            // not be destroyed while it executes.
            r.alive = false;
            dirty_ = true;
        }
    if (!inPass_)
        Compact();
}

void Scheduler::StopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.alive && r.owner == owner) {
            r.alive = false;
            dirty_ = true;
        }
    if (!inPass_)
        Compact();
}

bool Scheduler::IsRunning(const Component* owner, std::string_view name) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RoutineEntry& r) { return r.alive && r.owner == owner && r.name == name; });
}

void Scheduler::Pass() {
    inPass_ = true;
    ++pass_;
    const double now = Time::timeAsDouble();
    const std::int64_t frame = Time::frameCount();

    // Due delayed and repeating calls, in the order they were made.
    for (size_t i = 0; i < invokes_.size(); ++i) {
        // The size is read afresh on each turn, so entries added by a callback are reached, but
        // their stamp makes this pass skip them.
        if (!invokes_[i].alive || invokes_[i].addedInPass == pass_ || invokes_[i].due > now + kTimeEpsilon)
            continue;
        // Moved out because fn may add calls, and a growing vector would move the function while
        // it runs.
        std::function<void()> fn = std::move(invokes_[i].fn);
        const bool repeating = invokes_[i].period >= 0.0;
        if (repeating) {
            // Steps from the due time, not from now: a call due at 1.0 with period 0.5 that runs
            // at 1.1 is next due at 1.5, not 1.6. The floor of 1e-4 keeps the due time moving when
            // the period is 0.
            invokes_[i].due += std::max(invokes_[i].period, 1e-4);
        } else {
            // Marked before the call, so IsInvoking no longer reports it while it runs, and a call
            // re-added under the same name is a separate entry.
            invokes_[i].alive = false;
            dirty_ = true;
        }
        if (fn)
            fn();
        // The vector may have grown during the call; index i still names the same entry.
        if (repeating && invokes_[i].alive)
            invokes_[i].fn = std::move(fn);
    }

    for (size_t i = 0; i < routines_.size(); ++i) {
        if (!routines_[i].alive || routines_[i].addedInPass == pass_)
            continue;
        if (!routines_[i].routine.Due(frame, now))
            continue;
        Routine local = std::move(routines_[i].routine);
        const bool running = local.Resume();
        // Put back even if the body stopped itself; Compact then destroys the frame.
        routines_[i].routine = std::move(local);
        if (!running) {
            routines_[i].alive = false;
            dirty_ = true;
        }
    }
    inPass_ = false;
    Compact();
}

void Scheduler::Compact() {
    if (!dirty_)
        return;
    dirty_ = false;
    std::erase_if(invokes_, [](const Invocation& i) { return !i.alive; });
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.alive; });
}

void Scheduler::Clear() {
    invokes_.clear();
    routines_.clear();
    dirty_ = false;
}

// Counts live entries, not the vector's size, because dead ones can remain until the pass ends.
size_t Scheduler::pendingInvokes() const {
    return static_cast<size_t>(
        std::count_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i.alive; }));
}

size_t Scheduler::runningRoutines() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return r.alive; }));
}

}  // namespace engine
