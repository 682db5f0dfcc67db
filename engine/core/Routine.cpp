/*
 * Decides when a suspended coroutine may go on, and steps it. The awaiters write the kind of wait,
 * its starting frame and any deadline or predicate into the promise. Due reads these back without
 * changing them, and Resume runs the body on to its next wait.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
// Frame-time sums such as 60 x (1/60) land a hair short of a whole second.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

bool Routine::Due(std::int64_t frame, double scaledTime) const {
    if (done())
        return false;
    const promise_type& p = handle_.promise();
    if (p.wait == WaitKind::None)
        return true;
    // A wait begun in frame 10 is refused for all of frame 10 and first tested in frame 11, even
    // if its deadline has already passed.
    if (frame <= p.waitFrame)
        return false;
    switch (p.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return scaledTime + kTimeEpsilon >= p.deadline;
        case WaitKind::Until:
            return !p.until || p.until();
        case WaitKind::None:
            break;
    }
    return true;
}

bool Routine::Resume() {
    if (done())
        return false;
    // Cleared before resuming, not after, because the body may record its next wait while it runs.
    handle_.promise().wait = WaitKind::None;
    handle_.resume();
    return !handle_.done();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.deadline = Time::timeAsDouble() + static_cast<double>(seconds);
    p.waitFrame = Time::frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.waitFrame = Time::frameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.until = std::move(predicate);
    p.waitFrame = Time::frameCount();
}

}  // namespace engine
