#pragma once

// One assert macro for broken invariants. The handler is hookable so tests can observe failures.
//
// Which checks abort and which log and go on, for the whole game:
// - Bad data log one plain line, fall back to a safe value and return; they never abort and never throw
// across
//   a component. Bad data is anything from outside the code: the save's two copies, preferences,
//   configuration and its environment overrides, the car catalogue, map themes, the mixer description, the
//   localisation table, the command line, automation scripts, clock and timer texts, and what the desktop
//   does with a request (an unreadable file, a missing page opener). Every reader of such data keeps its
//   promise "false and nothing changed", using checked reads (no throwing JSON access).
// - Broken invariants, which only a programming error can cause, go through RL_ASSERT, which logs and aborts
//   (tests install their own handler). Today: a level built with fewer road segments than it places, a road
//   marker that names no segment, a physics layer out of range, a calendar date built from fields nobody
//   checked. Each is followed by a safe return, so a hooked handler that goes on leaves the game sound.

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
