#pragma once

// One assert macro for broken invariants. The handler is hookable so tests can observe failures.

/// Checks `cond`; on failure calls engine::AssertHandler with the place, the expression text and `msg`.
#define RL_ASSERT(cond, msg)                                         \
    do {                                                             \
        if (!(cond))                                                 \
            ::engine::AssertHandler(__FILE__, __LINE__, #cond, msg); \
    } while (0)

namespace engine {

using AssertFn = void (*)(const char* file, int line, const char* expr, const char* msg);

/// Installs the failure handler (nullptr restores the default, which logs and aborts); returns the previous
/// one.
AssertFn SetAssertHandler(AssertFn handler);

/// Reports a failed assertion to the current handler.
void AssertHandler(const char* file, int line, const char* expr, const char* msg);

}  // namespace engine
