/*
 * Sends queued lines in batches by HTTP POST from a worker thread, so that callers do not wait for
 * the network. The first Enqueue reads the configuration and either starts a Worker or turns the
 * upload off; later calls just add to the worker's queue. The worker's loop takes a batch when it
 * is full or old enough, drives one libcurl request at a time and counts its lines as sent or
 * dropped. Two locks are in play: one orders the public calls, and inside it the worker's own
 * guards the queue and counters.
 */
#include "engine/services/AnalyticsUpload.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct CurlUrl {
    CURLU* handle = curl_url();
    ~CurlUrl() { curl_url_cleanup(handle); }
    // The text belongs to libcurl, so it is copied and then freed. A part that is absent or
    // unreadable comes back empty, which matches no scheme or host.
    std::string Part(CURLUPart part) const {
        char* text = nullptr;
        if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr)
            return {};
        std::string out(text);
        curl_free(text);
        return out;
    }
};

// Exact spellings only; IPv6 is listed with and without the brackets a URL puts round it.
bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Claims the whole response as consumed. A smaller count would make libcurl fail the transfer, and
// without a callback it would write the body to standard output.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

struct Line {
    std::string text;
    Clock::time_point queued;
};

// Everything the main thread and the worker share; `mutex` guards the fields below it.
struct Shared {
    std::mutex mutex;
    std::deque<Line> pending;
    AnalyticsUpload::Stats stats;
    bool stopping = false;
    Clock::time_point stopDeadline;
};

// Enqueue, Stop and stats are called from outside; Run and its helpers stay on the worker thread.
// The libcurl request, its body and the pause time need no lock because the destructor touches
// them only after the thread has been joined.
class Worker {
public:
    Worker(std::string url, std::string protocols, AnalyticsUpload::Limits limits)
        : url_(std::move(url)), protocols_(std::move(protocols)), limits_(limits), multi_(curl_multi_init()) {
        if (multi_)
            thread_ = std::thread([this] { Run(); });
    }
    bool ok() const { return multi_ != nullptr; }
    // The order matters: join the thread, detach the request from the multi handle, then free the
    // headers, which libcurl uses without copying, and the multi handle last.
    ~Worker() {
        if (thread_.joinable())
            Stop();
        if (easy_) {
            curl_multi_remove_handle(multi_, easy_);
            curl_easy_cleanup(easy_);
        }
        curl_slist_free_all(headers_);
        if (multi_)
            curl_multi_cleanup(multi_);
    }

    void Enqueue(std::string line) {
        bool wake = false, dropped = false;
        {
            std::lock_guard lock(shared_.mutex);
            // When the queue is full the new line is lost and the older ones stay.
            if (shared_.stopping || shared_.pending.size() >= limits_.maxPending) {
                ++shared_.stats.dropped;
                dropped = true;
            } else {
                shared_.pending.push_back({std::move(line), Clock::now()});
                // The first line wakes the worker so it can work out a due time, and a full batch
                // wakes it to send early. Lines in between need no wake, as the due time follows
                // the oldest line.
                wake = shared_.pending.size() == 1 || shared_.pending.size() >= limits_.batchLines;
            }
        }
        if (dropped)
            NoteDrop();
        if (wake)
            curl_multi_wakeup(multi_);
    }

    void Stop() {
        {
            // The flag and its deadline change under one lock, so the worker cannot see one
            // without the other. The join below then waits until the worker has sent or given up
            // what it holds.
            std::lock_guard lock(shared_.mutex);
            shared_.stopping = true;
            shared_.stopDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<float>(limits_.shutdownSeconds));
        }
        curl_multi_wakeup(multi_);
        if (thread_.joinable())
            thread_.join();
    }

    AnalyticsUpload::Stats stats() {
        std::lock_guard lock(shared_.mutex);
        AnalyticsUpload::Stats s = shared_.stats;
        // Filled in from the queue at the time of asking. Lines in the request under way are in
        // none of pending, sent or dropped until it ends.
        s.pending = shared_.pending.size();
        return s;
    }

private:
    static Clock::duration Seconds(float s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(s));
    }

    // Logged once per start (a launch starts once), from whichever thread drops first.
    void NoteDrop() {
        // exchange returns the old value, so just one thread sees false and logs.
        if (!dropLogged_.exchange(true))
            Log::Info("Analytics upload: the endpoint is down or slow; lines are being dropped");
    }

    // Each pass decides under the lock whether a batch is due, then does the network work without
    // it, so that Enqueue is never held up by a transfer. It ends by sleeping until the next
    // moment something can change.
    void Run() {
        for (;;) {
            const Clock::time_point now = Clock::now();
            bool stopping = false, pastDeadline = false, anyPending = false, taken = false;
            Clock::time_point wakeAt = now + std::chrono::seconds(1);
            {
                std::lock_guard lock(shared_.mutex);
                stopping = shared_.stopping;
                pastDeadline = stopping && now >= shared_.stopDeadline;
                anyPending = !shared_.pending.empty();
                if (!easy_ && anyPending && !pastDeadline) {
                    const bool full = shared_.pending.size() >= limits_.batchLines;
                    // Age is measured from the oldest line. With batchLines 20 and flushSeconds
                    // 10, three lines go 10 seconds after the first was queued, but a twentieth
                    // line makes them go at once, unless a pause is running.
                    const Clock::time_point due =
                        shared_.pending.front().queued + Seconds(limits_.flushSeconds);
                    // At shutdown the last lines go at once, even during a pause after a failure.
                    if (stopping || (now >= pauseUntil_ && (full || now >= due))) {
                        TakeBatch();
                        taken = true;
                    } else {
                        // During a pause sleep to its end, otherwise until the oldest line is due.
                        wakeAt = std::max(now >= pauseUntil_ ? (full ? now : due) : pauseUntil_, now);
                    }
                }
                if (stopping)
                    wakeAt = std::min(wakeAt, shared_.stopDeadline);
            }
            // A request that could not start is treated as a failed one: its lines are counted as
            // dropped and a pause begins.
            if (taken && !StartRequest())
                Finish(false);
            // anyPending was read before the batch was taken, so a pass that has just taken the
            // last lines does not exit here. Abandon also runs on an ordinary exit, where it finds
            // nothing to count.
            if (pastDeadline || (stopping && !easy_ && !anyPending)) {
                Abandon();
                return;
            }
            if (easy_) {
                int running = 0;
                curl_multi_perform(multi_, &running);
                int left = 0;
                while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                    if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy_)
                        continue;
                    long status = 0;
                    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
                    // Success needs both a finished transfer and a 2xx status. Redirects are not
                    // followed, so a 302 counts as a failure, and status stays 0 when no response
                    // came.
                    Finish(msg->data.result == CURLE_OK && status >= 200 && status < 300);
                    // Finish has released the request, so msg must not be used again.
                    break;
                }
                if (easy_)
                    wakeAt = std::min(wakeAt, Clock::now() + std::chrono::milliseconds(100));
                else
                    continue;  // the next batch may be due at once
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now());
            // A time already past gives 0, meaning poll without waiting.
            const int ms = static_cast<int>(std::clamp<long long>(wait.count(), 0, 1000));
            // Returns early on socket activity or curl_multi_wakeup. A wakeup sent before the call
            // is remembered and ends it at once, so a line queued between the lock and here is not
            // missed.
            curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
        }
    }

    // Moves up to one batch of pending lines into the request body (mutex held).
    void TakeBatch() {
        body_.clear();
        batch_ = 0;
        while (!shared_.pending.empty() && batch_ < limits_.batchLines) {
            body_ += shared_.pending.front().text;
            shared_.pending.pop_front();
            ++batch_;
        }
    }

    // Starts the request for the batch taken; false when libcurl could not.
    bool StartRequest() {
        easy_ = curl_easy_init();
        if (!easy_)
            return false;
        // Built once and shared by later requests.
        if (!headers_)
            headers_ = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
        // libcurl wants whole milliseconds: 2.5 seconds becomes 2500. The same limit covers
        // connecting and the entire request.
        const long limitMs = static_cast<long>(limits_.requestSeconds * 1000.0f);
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, protocols_.c_str());
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for timeouts, which would not suit a process with
        // several threads.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        // libcurl keeps this pointer and does not copy the text, so body_ must stay unchanged
        // until Finish or Abandon removes the request.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, limitMs);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, limitMs);
        return curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    }

    // Ends an attempt, including one that never started, and counts it in requests. A failed batch
    // is not sent again: its lines are dropped, and new batches wait for pauseSeconds unless the
    // worker is stopping.
    void Finish(bool ok) {
        if (easy_) {
            curl_multi_remove_handle(multi_, easy_);
            curl_easy_cleanup(easy_);
            easy_ = nullptr;
        }
        {
            std::lock_guard lock(shared_.mutex);
            ++shared_.stats.requests;
            if (ok) {
                shared_.stats.sent += batch_;
            } else {
                shared_.stats.dropped += batch_;
            }
        }
        if (!ok) {
            pauseUntil_ = Clock::now() + Seconds(limits_.pauseSeconds);
            if (batch_ > 0)
                NoteDrop();
        }
        batch_ = 0;
    }

    // Shutdown: the request in flight and the lines still waiting are given up.
    void Abandon() {
        std::size_t lost = 0;
        if (easy_) {
            curl_multi_remove_handle(multi_, easy_);
            curl_easy_cleanup(easy_);
            easy_ = nullptr;
            // With 3 lines in flight and 5 waiting, dropped grows by 8. The server may have
            // received the 3, but no answer confirmed it.
            lost += batch_;
            batch_ = 0;
        }
        {
            std::lock_guard lock(shared_.mutex);
            lost += shared_.pending.size();
            shared_.pending.clear();
            shared_.stats.dropped += lost;
        }
        if (lost > 0)
            NoteDrop();
    }

    const std::string url_, protocols_;
    const AnalyticsUpload::Limits limits_;
    CURLM* const multi_;
    Shared shared_;
    std::atomic<bool> dropLogged_{false};
    // The worker's own.
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string body_;
    std::size_t batch_ = 0;
    // The zero time lies in the past, so the first batch meets no pause.
    Clock::time_point pauseUntil_{};
    std::thread thread_;
};

// NotStarted makes the next Enqueue read the configuration; Off means that was done and no worker
// runs, so lines are discarded until Stop resets it.
enum class State { NotStarted, Off, Running };

struct Upload {
    std::mutex mutex;  // the main thread's calls against each other (tests stop from another thread)
    State state = State::NotStarted;
    // Copied into a worker when it starts, so a change reaches only the next one.
    AnalyticsUpload::Limits limits;
    AnalyticsUpload::Stats last;  // the stats of a stopped worker
    std::unique_ptr<Worker> worker;
};

// Never destroyed: the game stops the worker at quit (Application::Close), before static destruction.
Upload& TheUpload() {
    static Upload* upload = new Upload;
    return *upload;
}

}  // namespace

bool AnalyticsUpload::AcceptableUrl(std::string_view url, std::string& why) {
    CurlUrl parsed;
    const std::string text(url);
    if (!parsed.handle || curl_url_set(parsed.handle, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        why = "analytics.url is not an address";
        return false;
    }
    const std::string scheme = parsed.Part(CURLUPART_SCHEME);
    if (scheme == "https")
        return true;
    if (scheme == "http" && IsLoopback(parsed.Part(CURLUPART_HOST)))
        return true;
    why = "analytics.url must use https";
    return false;
}

void AnalyticsUpload::Enqueue(std::string line) {
    Upload& u = TheUpload();
    std::lock_guard lock(u.mutex);
    if (u.state == State::NotStarted) {
        // Set first, so that every failing branch below leaves the upload off and its reason is
        // logged once, not for each event.
        u.state = State::Off;
        const std::optional<std::string> url = Config::Get("analytics.url");
        std::string why;
        if (!url) {
            Log::Info("Analytics upload: off (analytics.url is not configured)");
        } else if (!AcceptableUrl(*url, why)) {
            Log::Info("Analytics upload: off (" + why + ")");
        } else if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::Info("Analytics upload: off (libcurl did not start)");
        } else {
            CurlUrl parsed;
            curl_url_set(parsed.handle, CURLUPART_URL, url->c_str(), 0);
            const bool https = parsed.Part(CURLUPART_SCHEME) == "https";
            // Limits libcurl to the scheme that was accepted.
            u.worker = std::make_unique<Worker>(*url, https ? "https" : "http", u.limits);
            if (u.worker->ok()) {
                u.state = State::Running;
                // The host only: the address may carry a user and password.
                Log::Info("Analytics upload: on, to " + parsed.Part(CURLUPART_HOST) +
                          (https ? "" : " (plain http)"));
            } else {
                u.worker.reset();
                Log::Info("Analytics upload: off (libcurl did not start)");
            }
        }
    }
    if (u.worker)
        u.worker->Enqueue(std::move(line));
}

void AnalyticsUpload::Stop() {
    Upload& u = TheUpload();
    std::lock_guard lock(u.mutex);
    if (u.worker) {
        u.worker->Stop();
        // Read after the join, so the counts include what was sent or given up during shutdown;
        // stats() returns them once the worker is gone.
        u.last = u.worker->stats();
        u.worker.reset();
    }
    // A later Enqueue reads the configuration again and may start a new worker.
    u.state = State::NotStarted;
}

bool AnalyticsUpload::running() {
    Upload& u = TheUpload();
    std::lock_guard lock(u.mutex);
    return u.worker != nullptr;
}

AnalyticsUpload::Stats AnalyticsUpload::stats() {
    Upload& u = TheUpload();
    std::lock_guard lock(u.mutex);
    return u.worker ? u.worker->stats() : u.last;
}

void AnalyticsUpload::SetLimits(const Limits& limits) {
    Upload& u = TheUpload();
    std::lock_guard lock(u.mutex);
    u.limits = limits;
}

}  // namespace engine
