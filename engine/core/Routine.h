#pragma once
/// Frame-stepped routines as C++20 coroutines.
///
///     engine::Routine ILoad() {
///         co_await engine::NextFrame{};
///         while (!done) co_await engine::WaitForSeconds{0.01f};
///     }
///     StartCoroutine("ILoad", ILoad());
///
/// Every wait resumes no earlier than the next frame; WaitForSeconds counts scaled time, so at time scale 0
/// it never becomes due.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double deadline = 0.0;        // scaled time, for Seconds
        std::int64_t waitFrame = 0;   // frame in which the wait began
        std::function<bool()> until;  // for Until

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    /// True when its current wait is over (given the frame and scaled time now).
    bool Due(std::int64_t frame, double scaledTime) const;
    /// Runs the routine up to its next wait; false once it has finished.
    bool Resume();
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

/// Waits `seconds` of scaled game time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the predicate holds, tested once a frame from the next frame on.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
