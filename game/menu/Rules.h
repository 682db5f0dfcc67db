#pragma once
/// The first-run rules panel's controls: accept the rules, read the privacy policy.

#include "engine/core/Component.h"

namespace game {

class Rules : public engine::Component {
public:
    /// Sets `rules` and raises `acceptRules` (which writes the record).
    void Accept();
    /// Opens "/privacy-policy" on the game's web site (configuration "site.url"); off when none is
    /// configured.
    void OpenRulesURL();
};

}  // namespace game
