#pragma once
/// The engine's services under one owner with one lifetime. The application makes one for the run and every
/// test fixture one per test. While it lives, `Scheduler::Get()`, `PhysicsSystem::Get()`, `UiSystem::Get()`,
/// `AudioMixer::Main()` and `AudioSystem::Get()` reach its services; the UI, physics, the mixer's blends and
/// the sound output run in the frame loop in that order, and the presenter's renderer, which needs a window,
/// joins after them. Making it and ending it both put the platform's statics back to their start: no scenes,
/// no pending calls, time at zero, input released, the system clock and system answers, an empty localisation
/// table, the vehicle package's start values and no script.
///
///     engine::Engine engine;  // a test's whole world
///     engine.Restart();       // a second launch within one test

#include <memory>

namespace engine {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Ends this world and starts a fresh one in place, as a new Engine would.
    void Restart();
    /// True while an Engine lives (only one may at a time).
    static bool alive();

private:
    struct Services;
    void Start();
    void Stop();
    std::unique_ptr<Services> services_;
};

}  // namespace engine
