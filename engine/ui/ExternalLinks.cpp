#include "engine/ui/ExternalLinks.h"

#include <SDL.h>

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
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Info(std::string("Error Open URL ") + SDL_GetError());
        return false;
    }
    return true;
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
