/*
 * Looks up `key` and writes the result into the object's Text; enabling repeats the lookup because
 * a language change goes unheard while the component is disabled.
 */
#include "game/menu/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"

namespace game {

LocalizedText::LocalizedText() {
    Listen<&GlobalEvent::newLanguage, &LocalizedText::Refresh>();
}

void LocalizedText::OnEnable() {
    Refresh();
}

void LocalizedText::Refresh() {
    if (auto* text = gameObject().GetComponent<engine::Text>())
        text->SetText(engine::LocalizationTable::Get(key));
}

}  // namespace game
