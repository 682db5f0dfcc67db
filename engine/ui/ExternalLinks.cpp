#include "engine/ui/ExternalLinks.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

ExternalLinks::Opener& CustomOpener() {
    static ExternalLinks::Opener opener;
    return opener;
}

bool IsWebAddress(std::string_view url) {
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    // No spaces or control characters: the value goes to the system's URL handler as it is.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ')
            return false;
    return scheme && url.size() > 8;
}

extern "C" char** environ;

// Hands the address to the desktop's opener, as one argument and through no shell. A missing opener fails at
// once; one that fails quickly ("no browser") is caught by a short wait; the rest go on alone and are reaped
// (a late failure is still logged) without holding up the game.
bool SystemOpen(const std::string& url) {
    constexpr auto kQuickFailure = std::chrono::milliseconds(250);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        Log::Info("Error Open URL: xdg-open could not be started (" + std::string(std::strerror(error)) +
                  ")");
        return false;
    }
    auto failed = [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; };
    auto why = [](int status) {
        return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                 : std::string("a signal");
    };
    const auto until = std::chrono::steady_clock::now() + kQuickFailure;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (!failed(status))
                return true;
            Log::Info("Error Open URL: xdg-open failed with " + why(status));
            return false;
        }
        if (done < 0 && errno != EINTR)
            return true;  // reaped elsewhere: nothing more to learn
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::thread([pid, failed, why] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (failed(status))
            Log::Info("Error Open URL: xdg-open failed with " + why(status));
    }).detach();
    return true;
}

}  // namespace

bool ExternalLinks::OpenURL(std::string_view configKey, std::string_view path) {
    const std::optional<std::string> base = Config::Get(configKey);
    if (!base) {
        Log::InfoOnce("url:" + std::string(configKey), std::string(configKey) + " is not configured");
        return false;
    }
    std::string url = *base;
    if (!path.empty()) {
        if (!url.empty() && url.back() == '/' && path.front() == '/')
            url.pop_back();
        url.append(path);
    }
    if (!IsWebAddress(url)) {
        Log::Info("Refused to open " + std::string(configKey) + ": not a web address");
        return false;
    }
    if (CustomOpener())
        return CustomOpener()(url);
    return SystemOpen(url);
}

void ExternalLinks::SetOpener(Opener opener) {
    CustomOpener() = std::move(opener);
}

void ReviewService::RequestReview(const Callback& callback) {
    if (!Config::Get("store.url")) {
        Log::InfoOnce("review", "No store page is configured for reviews");
        if (callback)
            callback(false, "store page not configured");
        return;
    }
    const bool ok = ExternalLinks::OpenURL("store.url");
    if (callback)
        callback(ok, ok ? std::string() : std::string("store page could not be opened"));
}

}  // namespace engine
