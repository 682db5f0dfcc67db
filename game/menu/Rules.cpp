/*
 * Stores the acceptance before raising `acceptRules`, so listeners already find it set, and opens
 * the policy page through `SitePage`.
 */
#include "game/menu/Rules.h"

#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/menu/SitePage.h"

namespace game {

void Rules::Accept() {
    Save::save.rules = true;
    GlobalEvent::acceptRules.RaiseIfBound();
}

void Rules::OpenRulesURL() {
    SitePage::Open("site.url", "/privacy-policy");
}

}  // namespace game
