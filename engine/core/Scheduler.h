#pragma once
/// Delayed calls, repeating calls and routines of every component, run once a frame in scaled time.
/// Work added during a pass runs from the next pass on; steady state allocates nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class Scheduler {
public:
    /// The scheduler of the living engine::Engine.
    static Scheduler& Get();

    void AddInvoke(Component* owner, std::string_view name, float delaySeconds, float periodSeconds,
                   std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::string_view name);
    void CancelInvokes(const Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    void StartRoutine(Component* owner, std::string_view name, Routine routine);
    void StopRoutine(const Component* owner, std::string_view name);
    void StopRoutines(const Component* owner);
    bool IsRunning(const Component* owner, std::string_view name) const;

    /// Runs what is due: delayed and repeating calls first, then routines.
    void Pass();
    /// Drops everything (tests, shutdown).
    void Clear();

    size_t pendingInvokes() const;
    size_t runningRoutines() const;

private:
    friend class Engine;  // the one owner: makes it, publishes it, ends it
    Scheduler();
    static inline Scheduler* current_ = nullptr;

    // A name kept without allocating: longer ones are stored cut, and compared cut the same way.
    struct Name {
        std::array<char, 47> text{};
        std::uint8_t size = 0;
        void Set(std::string_view s);
        bool operator==(std::string_view s) const {
            return std::string_view(text.data(), size) == s.substr(0, std::min(s.size(), text.size()));
        }
    };
    struct Invocation {
        Component* owner = nullptr;
        Name name;
        double due = 0.0;
        double period = -1.0;  // negative: once
        std::function<void()> fn;
        std::uint64_t addedInPass = 0;
        bool alive = true;
    };
    struct RoutineEntry {
        Component* owner = nullptr;
        Name name;
        Routine routine;
        std::uint64_t addedInPass = 0;
        bool alive = true;
    };
    void Compact();

    std::vector<Invocation> invokes_;
    std::vector<RoutineEntry> routines_;
    std::uint64_t pass_ = 1;
    bool inPass_ = false;
    bool dirty_ = false;
};

}  // namespace engine
