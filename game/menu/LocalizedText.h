#pragma once
/// Keeps the label on the same object showing the text of a localisation key in the current language: set
/// when the object is enabled and again on every `newLanguage`.

#include <string>

#include "engine/core/Component.h"

namespace game {

class LocalizedText : public engine::Component {
public:
    std::string key;  ///< editor: the localisation key

    LocalizedText();  ///< Refresh listens to `newLanguage` while enabled
    explicit LocalizedText(std::string k) : LocalizedText() { key = std::move(k); }

    void OnEnable() override;  ///< refreshes the label
    /// Writes the key's text into the label now.
    void Refresh();
};

}  // namespace game
