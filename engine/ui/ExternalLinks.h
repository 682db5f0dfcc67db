#pragma once
/// Opening outside pages. Only addresses from configuration are opened: the caller names a configuration key
/// ("site.url", "store.url"), never an address, so no text from the game or the player reaches the browser.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class ExternalLinks {
public:
    /// Opens the configured address of `configKey`, with `path` appended ("/privacy-policy"), in the browser
    /// (through xdg-open). False with one log line when the key is not configured, its value is not an
    /// http(s) address, or the opener is missing or fails at once.
    static bool OpenURL(std::string_view configKey, std::string_view path = {});
    /// Replaces the browser call (tests); nullptr restores xdg-open.
    using Opener = std::function<bool(const std::string& url)>;
    static void SetOpener(Opener opener);
};

/// The store's review flow on desktop: opens the configured store page ("store.url").
class ReviewService {
public:
    using Callback = std::function<void(bool ok, const std::string& errorText)>;
    /// Calls back at once: ok when the store page opened, else false with why ("store page not configured").
    static void RequestReview(const Callback& callback);
};

}  // namespace engine
