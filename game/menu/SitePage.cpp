#include "game/menu/SitePage.h"

#include <string>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/ui/ExternalLinks.h"

namespace game {

bool SitePage::Open(std::string_view key, std::string_view path) {
    const std::optional<std::string> base = engine::Config::Get(key);
    if (!base) {
        engine::Log::InfoOnce(std::string("SitePage:") + std::string(key),
                              "No address configured under " + std::string(key) + "; the link stays off");
        return false;
    }
    // "https://site/" and "/privacy-policy" must not make a double slash.
    if (!base->empty() && base->back() == '/' && !path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return engine::ExternalLinks::OpenURL(key, path);
}

}  // namespace game
