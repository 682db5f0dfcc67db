#pragma once

#include "engine/platform/DateTime.h"

namespace engine {

/// The clock service: every timer of the game reads Now() from here.
class Clock {
public:
    /// System local time plus any offset, or the fixed time plus what Advance added.
    static DateTime Now();
    /// From then on Now() is `t` plus whatever Advance adds (--clock).
    static void SetFixed(const DateTime& t);
    /// Moves a fixed clock forward; on the system clock, adds an offset.
    static void Advance(double seconds);
    /// Back to the system clock with no offset (tests).
    static void UseSystem();
};

}  // namespace engine
