/*
 * Sends a failed assertion to one replaceable handler, held atomically, which by default logs and
 * aborts; reports of bad data go round that handler and only log an error line.
 */
#include "engine/platform/Assert.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {

void DefaultAssertHandler(const char* file, int line, const char* expr, const char* msg) {
    Log::Write(LogType::Assert, std::string("Assertion failed: ") + expr + " (" + (msg ? msg : "") + ") at " +
                                    file + ":" + std::to_string(line));
    std::abort();
}

std::atomic<AssertFn> currentHandler{&DefaultAssertHandler};

}  // namespace

AssertFn SetAssertHandler(AssertFn handler) {
    // A null is swapped for the default, so the stored pointer is never null and AssertHandler can
    // call it unchecked.
    return currentHandler.exchange(handler ? handler : &DefaultAssertHandler);
}

void AssertHandler(const char* file, int line, const char* expr, const char* msg) {
    currentHandler.load()(file, line, expr, msg);
}

void ReportBadData(const char* file, int line, const char* expr, std::string_view msg) {
    Log::Error(std::string(msg) + " (" + expr + " failed at " + file + ":" + std::to_string(line) + ")");
}

}  // namespace engine
