/*
 * Runs up to kMaxRequests GETs at once in a fixed array of slots driven by one shared libcurl
 * multi handle. Get fills a slot and starts the transfer, Poll moves all transfers on and records
 * results, and Take hands a result over and frees the slot. A finished request keeps its slot
 * until Take reads it, so callers must collect every id or Get runs out of slots and returns 0.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <array>
#include <string>

namespace engine {

namespace {

struct Request {
    CURL* easy = nullptr;
    HttpClient::Id id = 0;
    HttpClient::Status status = HttpClient::Status::Pending;
};

CURLM* multi = nullptr;
std::array<Request, HttpClient::kMaxRequests> requests;
HttpClient::Id nextId = 1;
int running = 0;

// Claims the whole block as consumed, since any smaller count makes libcurl abort the transfer.
// Without a callback libcurl would write the body to standard output.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

bool EnsureMulti() {
    if (multi)
        return true;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return false;
    multi = curl_multi_init();
    return multi != nullptr;
}

// Leaves the id in place, so the slot stays taken until Take reads the status.
void Finish(Request& r, bool ok) {
    curl_multi_remove_handle(multi, r.easy);
    curl_easy_cleanup(r.easy);
    r.easy = nullptr;
    r.status = ok ? HttpClient::Status::Ok : HttpClient::Status::Error;
}

}  // namespace

HttpClient::Id HttpClient::Get(std::string_view url, float timeoutSeconds) {
    if (!EnsureMulti())
        return 0;
    Request* slot = nullptr;
    for (Request& r : requests)
        if (r.id == 0) {
            slot = &r;
            break;
        }
    if (!slot)
        return 0;
    CURL* easy = curl_easy_init();
    if (!easy)
        return 0;
    // libcurl needs a terminated string, which a string_view does not promise. It copies the
    // option, so this local may go afterwards.
    const std::string address(url);
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0f));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0f));
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return 0;
    }
    slot->easy = easy;
    slot->id = nextId++;
    if (nextId <= 0)
        nextId = 1;
    slot->status = Status::Pending;
    ++running;
    curl_multi_perform(multi, &running);
    return slot->id;
}

void HttpClient::Poll() {
    if (!multi || InFlight() == 0)
        return;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        for (Request& r : requests)
            if (r.easy == msg->easy_handle) {
                // The result is read before Finish runs, because removing the handle invalidates
                // `msg`. Ok means the transfer completed, whatever the HTTP status.
                Finish(r, msg->data.result == CURLE_OK);
                break;
            }
    }
}

HttpClient::Status HttpClient::Take(Id id) {
    for (Request& r : requests) {
        // Id 0 marks free slots and must never match one.
        if (r.id != id || id == 0)
            continue;
        const Status s = r.status;
        if (s != Status::Pending)
            r = Request{};
        return s;
    }
    return Status::Error;
}

int HttpClient::InFlight() {
    int n = 0;
    for (const Request& r : requests) n += r.easy != nullptr ? 1 : 0;
    return n;
}

void HttpClient::Reset() {
    for (Request& r : requests) {
        if (r.easy)
            Finish(r, false);
        r = Request{};
    }
}

}  // namespace engine
