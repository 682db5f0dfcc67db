#pragma once
/// The frame: input, fixed steps in scaled time, Update, due delayed calls and routines, LateUpdate, drawing.
/// Platform modules (physics, rendering, input, audio) plug in as subsystems.

#include <vector>

namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void PollInput() {}
    /// After every component's FixedUpdate, once per fixed step of Time::fixedDeltaTime.
    virtual void FixedStep(float /*dt*/) {}
    /// After LateUpdate: draw the frame.
    virtual void Render() {}
    /// After the frame's objects are flushed.
    virtual void EndFrame() {}
};

class Loop {
public:
    /// Registers a subsystem (not owned); subsystems run in registration order.
    static void AddSubsystem(Subsystem* subsystem);
    static void RemoveSubsystem(Subsystem* subsystem);

    /// Runs one whole frame that took `unscaledSeconds` of real time.
    static void Frame(float unscaledSeconds);
    /// Runs `frames` frames of `dt` each (tests and headless runs).
    static void Run(int frames, float dt);

    /// Fixed steps left over (scaled seconds) in the accumulator.
    static double accumulator() { return accumulator_; }
    /// Back to program start: scenes gone, scheduler empty, time reset (tests).
    static void Reset();
    /// A component was enabled before its first frame: the next frame's start pass has work.
    static void NoteStartPending() { startsPending_ = true; }

private:
    template <class Fn>
    static void ForEachComponent(Fn&& fn);
    template <class Fn>
    static void ForEachFramed(unsigned char hook, Fn&& fn);

    static inline std::vector<Subsystem*> subsystems_;
    static inline double accumulator_ = 0.0;
    static inline bool startsPending_ = true;
};

}  // namespace engine
