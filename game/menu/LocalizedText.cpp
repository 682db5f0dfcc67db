#include "game/menu/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"

namespace game {

void LocalizedText::OnEnable() {
    Refresh();
    GlobalEvent::newLanguage.Bind<&LocalizedText::Refresh>(this);
}

void LocalizedText::OnDisable() {
    GlobalEvent::newLanguage.Unbind<&LocalizedText::Refresh>(this);
}

void LocalizedText::Refresh() {
    if (auto* text = gameObject().GetComponent<engine::Text>())
        text->SetText(engine::LocalizationTable::Get(key));
}

}  // namespace game
