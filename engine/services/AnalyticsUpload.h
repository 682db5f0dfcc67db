#pragma once
/// Posts the analytics lines to `analytics.url` in batches, on a worker thread of its own over libcurl, so a
/// frame never waits for the network. HTTPS only (plain http is accepted for a loopback address, for tests
/// against a local server). Bounded: a batch that fails (refused, an error status, past its time limit) is
/// dropped and not retried, sending pauses a while after a failure, and lines past the pending limit are
/// dropped too; the first drop is logged once and every drop is counted. With no address configured nothing
/// starts and nothing is sent. The address is never logged (it may carry credentials); only its host is.
///
///     AnalyticsUpload::Enqueue(line);  // from Analytics::LogEvent, main thread; returns at once
///     AnalyticsUpload::Stop();         // at quit: sends what it can within a second, then gives up

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class AnalyticsUpload {
public:
    struct Limits {
        std::size_t batchLines = 50;    ///< lines in one request at most
        std::size_t maxPending = 1000;  ///< lines waiting to be sent at most; more are dropped
        float flushSeconds = 5.0f;      ///< a line waits at most this long for its batch to fill
        float requestSeconds = 10.0f;   ///< one request's time limit, connecting included
        float pauseSeconds = 30.0f;     ///< no request for this long after a failed one
        float shutdownSeconds = 1.0f;   ///< what Stop waits for the last lines, then abandons them
    };
    struct Stats {
        std::uint64_t sent = 0;     ///< lines the endpoint accepted (a 2xx answer)
        std::uint64_t dropped = 0;  ///< lines given up: failed batches, a full queue, left at shutdown
        std::uint64_t requests = 0;
        std::size_t pending = 0;  ///< lines waiting for a request now
    };

    /// Whether `url` may receive the lines: https, or http to 127.0.0.1, ::1 or localhost. `why` says what
    /// is wrong otherwise (without repeating the address).
    static bool AcceptableUrl(std::string_view url, std::string& why);

    /// Hands one line (ending in a newline) to the worker; the first call reads `analytics.url` and starts
    /// the worker, or notes once in the log that the upload is off. Never blocks on the network.
    static void Enqueue(std::string line);
    /// Sends what is pending within `shutdownSeconds`, abandons the rest and joins the worker. The next
    /// Enqueue reads the configuration again.
    static void Stop();

    static bool running();
    static Stats stats();
    /// Limits for the next start (tests); the defaults otherwise.
    static void SetLimits(const Limits& limits);
};

}  // namespace engine
