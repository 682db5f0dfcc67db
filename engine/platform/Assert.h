#pragma once

// How the game meets trouble: one fail-and-return form for bad data, aborting asserts for broken invariants.
//
// - Bad data log one plain line, fall back to a safe value and return; they never abort and never throw
//   across a component. Bad data is anything from outside the code: the save's two copies, preferences,
//   configuration and its environment overrides, the car catalogue, map themes, the mixer description, the
//   localisation table, the command line, automation scripts, clock and timer texts, and what the desktop
//   does with a request (an unreadable file, a missing page opener). Every reader of such data keeps its
//   promise "false and nothing changed", using checked reads (no throwing JSON access). Where a check has
//   no text of its own to log (the game's fixed lines such as "Error Save File" are written out by hand),
//   RL_CHECK and RL_CHECK_V log the failed condition with its place and return:
//
//       RL_CHECK_V(clip->rate() > 0, false, "Audio: a clip without a sample rate");
//
// - Broken invariants, which only a programming error can cause, go through RL_ASSERT, which logs and aborts
//   (tests install their own handler). Today: a level built with fewer road segments than it places, a road
//   marker that names no segment, a physics layer out of range, a calendar date built from fields nobody
//   checked, a service asked for while no engine::Engine lives. Where the code after such a check would not
//   be sound, RL_ASSERT_OR_RETURN(_V) also returns, so a test's handler that goes on leaves the game sound:
//
//       RL_ASSERT_OR_RETURN(!noUseRoadList.empty(), "the level has fewer than four road segments");

/// Checks `cond`; on failure calls engine::AssertHandler with the place, the expression text and `msg`.
#define RL_ASSERT(cond, msg)                                         \
    do {                                                             \
        if (!(cond))                                                 \
            ::engine::AssertHandler(__FILE__, __LINE__, #cond, msg); \
    } while (0)

// The shared body of the returning forms below.
#define RL_DETAIL_FAIL_RETURN(cond, report, retval, msg) \
    do {                                                 \
        if (!(cond)) {                                   \
            report(__FILE__, __LINE__, #cond, msg);      \
            return retval;                               \
        }                                                \
    } while (0)

/// Bad data: when `cond` is false, logs one error line with `msg` (any text), the condition and its place,
/// and returns `retval`.
#define RL_CHECK_V(cond, retval, msg) RL_DETAIL_FAIL_RETURN(cond, ::engine::ReportBadData, retval, msg)
/// The same in a function that returns nothing.
#define RL_CHECK(cond, msg) RL_DETAIL_FAIL_RETURN(cond, ::engine::ReportBadData, , msg)

/// A broken invariant as RL_ASSERT reports it; should the handler go on, returns `retval`.
#define RL_ASSERT_OR_RETURN_V(cond, retval, msg) \
    RL_DETAIL_FAIL_RETURN(cond, ::engine::AssertHandler, retval, msg)
/// The same in a function that returns nothing.
#define RL_ASSERT_OR_RETURN(cond, msg) RL_DETAIL_FAIL_RETURN(cond, ::engine::AssertHandler, , msg)

#include <string_view>

namespace engine {

using AssertFn = void (*)(const char* file, int line, const char* expr, const char* msg);

/// Installs the failure handler (nullptr restores the default, which logs and aborts); returns the previous
/// one.
AssertFn SetAssertHandler(AssertFn handler);

/// Reports a failed assertion to the current handler.
void AssertHandler(const char* file, int line, const char* expr, const char* msg);

/// Logs one error line: "<msg> (<expr> failed at <file>:<line>)".
void ReportBadData(const char* file, int line, const char* expr, std::string_view msg);

}  // namespace engine
