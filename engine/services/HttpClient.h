#pragma once
/// Plain HTTP(S) GET requests on libcurl's multi interface: started at once, advanced by Poll (once per
/// frame, never blocking), each with a time limit, and reporting only done-or-error. Main thread only.

#include <cstddef>
#include <string_view>

namespace engine {

class HttpClient {
public:
    enum class Status { Pending, Ok, Error };
    using Id = int;
    static constexpr std::size_t kMaxRequests = 8;

    /// Starts a GET of `url` that fails after `timeoutSeconds`; the body is thrown away. 0 when no request
    /// could start (the client is full or libcurl failed), which the caller treats as an error.
    static Id Get(std::string_view url, float timeoutSeconds);
    /// Advances every request without waiting. Does nothing (and allocates nothing) when none is in flight.
    static void Poll();
    /// Pending while the request runs; once Ok or Error has been read the request is forgotten. An unknown
    /// id reads Error.
    static Status Take(Id id);
    static int InFlight();
    /// Drops every request (tests, shutdown).
    static void Reset();
};

}  // namespace engine
