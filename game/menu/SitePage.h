#pragma once
/// Pages of the configured outside sites (the game's web site, the store page), opened in the browser.
/// Addresses come only from configuration; a key that is not configured logs once and opens nothing.

#include <string_view>

namespace game {

class SitePage {
public:
    /// Opens the address under configuration `key` followed by `path` ("site.url", "/privacy-policy").
    /// False when the key is not configured (logged once per key) or the browser could not be asked.
    static bool Open(std::string_view key, std::string_view path);
};

}  // namespace game
