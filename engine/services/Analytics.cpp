/*
 * Turns an event name into one JSON line, hands it to the upload queue and appends it to a local
 * file. LogEvent drives the rest: it moves a full file aside, stamps the line with the clock and
 * the session id, and queues it before touching the file, so a disk failure does not cost the
 * upload. The session id is the one piece of state kept here.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/platform/Clock.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "engine/services/AnalyticsUpload.h"

namespace engine {

namespace {

// Empty means not drawn yet; SessionId fills it on first use.
std::string session;

std::string IsoTime(const DateTime& t) {
    char text[32];
    // Fixed widths with leading zeros, so month 3 becomes "03" and 45 ms becomes ".045"; no time
    // zone is written.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.Year(), t.Month(), t.Day(),
                  t.Hour(), t.Minute(), t.Second(), t.Millisecond());
    return text;
}

}  // namespace

const std::string& Analytics::SessionId() {
    if (session.empty()) {
        std::random_device device;
        static constexpr char kHex[] = "0123456789abcdef";
        for (int i = 0; i < 4; ++i) {
            const unsigned word = device();
            // Four words of eight hex digits, lowest four bits first: 0x1234abcd is written as
            // "dcba4321".
            for (int n = 0; n < 8; ++n) session.push_back(kHex[(word >> (4 * n)) & 0xF]);
        }
    }
    return session;
}

std::filesystem::path Analytics::File() {
    return Storage::DataFolder() / "analytics.jsonl";
}

std::string Analytics::Line(std::string_view name, std::string_view time, std::string_view sessionId) {
    // The ordered type keeps the keys in the order they are set; plain json would sort them.
    nlohmann::ordered_json j;
    j["name"] = std::string(name);
    j["time"] = std::string(time);
    j["session"] = std::string(sessionId);
    // Names come from the game's own code, but a broken UTF-8 byte must not cost the line.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void Analytics::LogEvent(std::string_view name) {
    const std::filesystem::path file = File();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before the append, so the file may pass the limit by its last line. A
    // missing file sets ec and skips the move; if the move fails, the file is deleted to keep its
    // size bounded.
    if (!ec && size >= kMaxFileBytes) {
        std::filesystem::rename(file, Storage::DataFolder() / "analytics.1.jsonl", ec);
        if (ec)
            std::filesystem::remove(file, ec);
    }
    const std::string line = Line(name, IsoTime(Clock::Now()), SessionId());
    AnalyticsUpload::Enqueue(line);  // off, and at once, unless analytics.url is configured
    const int fd = Storage::OpenRegularForAppend(file);
    if (fd < 0) {
        Log::InfoOnce("analytics.write", "Analytics: cannot write analytics.jsonl");
        return;
    }
    // One write of the whole line, so a line is never split by another writer.
    const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
    if (written != static_cast<ssize_t>(line.size()))
        Log::InfoOnce("analytics.write", "Analytics: cannot write analytics.jsonl");
}

void Analytics::Shutdown() {
    AnalyticsUpload::Stop();
}

void Analytics::Reset() {
    session.clear();
}

}  // namespace engine
