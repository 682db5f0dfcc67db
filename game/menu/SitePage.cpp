#include "game/menu/SitePage.h"

#include "engine/ui/ExternalLinks.h"

namespace game {

bool SitePage::Open(std::string_view key, std::string_view path) {
    // The link layer checks the configuration, logs a missing key once and joins the slashes.
    return engine::ExternalLinks::OpenURL(key, path);
}

}  // namespace game
