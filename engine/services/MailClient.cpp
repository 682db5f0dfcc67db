/*
 * Sends one mail at a time through libcurl on a worker thread. FromConfig turns configuration into
 * a checked account, Send creates a Job and starts Run on it, and Poll collects the outcome. The
 * Job is the only state both threads write, and its `done` flag hands the result back. `job_`
 * stays set from Send until Poll has reported the result, so a caller must poll a finished mail
 * before it can send the next.
 */
#include "engine/services/MailClient.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "engine/platform/Config.h"

namespace engine {

// Owned jointly by the client and the worker. `ok` and `error` are plain fields: the release store
// of `done` in Run and the acquire load in Poll make them readable without a lock.
struct MailClient::Job {
    Mail mail;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    bool ok = false;
    std::string error;  // written by the worker before `done`
};

namespace {

// A host name, an IPv4 address or a bracketed IPv6 one: nothing that could change what the URL means.
bool IsHost(std::string_view host) {
    if (host.empty() || host.size() > 253)
        return false;
    // "[::1]" passes, since the part between the brackets is "::1"; "[]" fails on its size.
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']' &&
               host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") ==
                   std::string_view::npos;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    return true;
}

// One plain address, safe in a header and in the envelope: no spaces, brackets, separators or controls.
bool IsAddress(std::string_view address) {
    const auto at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() || address.size() > 254)
        return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || std::string_view("<>,;:\"()[]\\").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

// "Thu, 24 Dec 2026 07:50:00 +0000", whatever the process locale.
std::string DateHeader() {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The reentrant form fills a local struct. This runs on the worker, where the static buffer of
    // gmtime could be overwritten by another thread.
    gmtime_r(&now, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday],
                  utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Every copy of `secret` in `text` becomes "***".
std::string Scrub(std::string text, std::string_view secret) {
    // An empty secret matches at every position, so the loop below would insert stars without end.
    if (secret.empty())
        return text;
    // The search resumes behind the three stars just written. With the secret "*", "a*b" becomes
    // "a***b" and the search goes on at index 4; resuming earlier would match the replacement
    // itself again.
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

// libcurl calls this regularly during a transfer, and a nonzero return makes it abort.
int Abandoned(void* job, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(job)->load() ? 1 : 0;
}

}  // namespace

std::optional<MailClient::Account> MailClient::FromConfig(std::string& why) {
    Account a;
    std::string missing;
    // Collects every absent key instead of stopping at the first, so one message names them all.
    const auto need = [&missing](std::string_view key, std::string& into) {
        if (auto value = Config::Get(key)) {
            into = std::move(*value);
        } else {
            missing += missing.empty() ? "" : ", ";
            missing += key;
        }
    };
    need("mail.host", a.host);
    need("mail.user", a.user);
    need("mail.password", a.password);
    // A comma means more than one key: "mail.host, mail.password are not configured", but
    // "mail.host is not configured".
    if (!missing.empty()) {
        why = missing + (missing.find(',') == std::string::npos ? " is" : " are") + " not configured";
        return std::nullopt;
    }
    a.from = Config::Get("mail.from").value_or("");
    a.to = Config::Get("mail.to").value_or("");
    a.caFile = Config::Get("mail.caFile").value_or("");
    if (const auto port = Config::Get("mail.port")) {
        int value = 0;
        const auto [end, ec] = std::from_chars(port->data(), port->data() + port->size(), value);
        // from_chars stops at the first character that is no digit, so the end test rejects
        // "587x"; `ec` catches empty text and values too large for an int.
        if (ec != std::errc() || end != port->data() + port->size() || value < 1 || value > 65535) {
            why = "mail.port is not a port number";
            return std::nullopt;
        }
        a.port = value;
    }
    if (!IsHost(a.host)) {
        why = "mail.host is not a host name";
        return std::nullopt;
    }
    for (const auto& [key, address] : {std::pair<const char*, const std::string&>{"mail.user", a.user},
                                       {"mail.from", a.from},
                                       {"mail.to", a.to}}) {
        // Empty sender and recipient fields pass because Run puts the user in their place.
        if (!address.empty() && !IsAddress(address)) {
            why = std::string(key) + " is not a mail address";
            return std::nullopt;
        }
    }
    return a;
}

MailClient::MailClient(Account account) : account_(std::move(account)) {
    // Done before a worker exists, as global set-up should not race with other libcurl use; the
    // destructor makes the matching cleanup call.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

// The order matters: cancel first, or the join could last until the transfer's own timeout, and
// clean up libcurl only after the worker has stopped using it.
MailClient::~MailClient() {
    if (job_)
        job_->cancel = true;
    if (worker_.joinable())
        worker_.join();
    curl_global_cleanup();
}

bool MailClient::Send(Mail mail) {
    if (job_)
        return false;
    // Assigning to a std::thread that is still joinable ends the program.
    if (worker_.joinable())
        worker_.join();
    job_ = std::make_shared<Job>();
    job_->mail = std::move(mail);
    // The worker holds its own reference to the job but reads the account through `this`, which
    // the join in the destructor keeps alive.
    worker_ = std::thread([this, job = job_] { Run(job); });
    return true;
}

MailClient::Status MailClient::Poll() {
    if (!job_)
        return Status::Idle;
    if (!job_->done.load(std::memory_order_acquire))
        return Status::Sending;
    // Setting `done` is the worker's last step, so this join does not wait for the network.
    worker_.join();
    const bool ok = job_->ok;
    // A success empties the text of an earlier failure.
    error_ = ok ? std::string() : Scrub(std::move(job_->error), account_.password);
    // Makes the next Poll return Idle and lets Send accept a new mail.
    job_.reset();
    return ok ? Status::Sent : Status::Failed;
}

// Runs on the worker thread. Both ways out set `done`; without that, Poll would report Sending for
// good.
void MailClient::Run(std::shared_ptr<Job> job) {
    const Account& a = account_;
    const std::string from = a.from.empty() ? a.user : a.from;
    const std::string to = a.to.empty() ? a.user : a.to;
    CURL* easy = curl_easy_init();
    if (!easy) {
        job->error = "cannot start libcurl";
        job->done.store(true, std::memory_order_release);
        return;
    }
    // Starts empty so that the code below can tell whether libcurl wrote a detail. It must outlive
    // the transfer, because libcurl keeps the pointer.
    char errorText[CURL_ERROR_SIZE] = "";
    const std::string url = "smtp://" + a.host + ":" + std::to_string(a.port);
    const std::string envelopeFrom = "<" + from + ">";
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    curl_slist* headers = nullptr;
    std::string subject = job->mail.subject;
    for (char& c : subject)
        if (c == '\r' || c == '\n')
            c = ' ';  // one header line, whatever the caller gave
    // curl_slist_append copies each line, so these temporary strings may die with the loop.
    for (const std::string& line :
         {DateHeader(), "From: <" + from + ">", "To: <" + to + ">", "Subject: " + subject})
        headers = curl_slist_append(headers, line.c_str());
    curl_mime* mime = curl_mime_init(easy);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_data(part, job->mail.body.data(), job->mail.body.size());
    curl_mime_type(part, "text/plain; charset=UTF-8");
    curl_mime_encoder(part, "base64");  // any bytes, any line length

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));  // STARTTLS or nothing
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!a.caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, a.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_USERNAME, a.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, a.password.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, envelopeFrom.c_str());
    // Unlike the string options, the two lists and the mime tree are not copied; they are freed
    // only after the transfer.
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    // Keeps libcurl from using signals for timeouts, which would affect the whole process and not
    // just this thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Connecting may use half of the total time: 30 seconds give 15000 ms here and 30000 ms for
    // the whole transfer.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(a.timeoutSeconds * 500.0f));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(a.timeoutSeconds * 1000.0f));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // libcurl calls the progress function only when this is 0, so cancelling depends on it.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Abandoned);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &job->cancel);

    const CURLcode code = curl_easy_perform(easy);
    if (code != CURLE_OK) {
        long reply = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply);
        // Built as general text, detail in brackets, then the last reply code, as in "..., server
        // reply 535". The code is 0 when no reply came and is then left out.
        job->error = curl_easy_strerror(code);
        if (errorText[0] != '\0' && job->error != errorText)
            job->error += std::string(" (") + errorText + ")";
        if (reply != 0)
            job->error += ", server reply " + std::to_string(reply);
    }
    job->ok = code == CURLE_OK;
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(easy);
    job->done.store(true, std::memory_order_release);
}

}  // namespace engine
