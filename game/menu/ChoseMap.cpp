#include "game/menu/ChoseMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/platform/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/Scene.h"
#include "game/core/Wallet.h"

namespace game {

namespace {

constexpr float kEase = 0.3f;       // share of the remaining way covered each frame
constexpr float kCardStep = 0.25f;  // scroll value per card
constexpr float kScaleStep = 0.2f;  // size lost per card of distance from the one on show
constexpr glm::vec4 kDark{30.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kOpenSeconds = 2.0f;  // the strip animates this long after opening
constexpr float kStepSeconds = 1.0f;  // and this long after each step

void Show(engine::GameObject* object, bool visible) {
    if (object)
        object->SetActive(visible);
}

}  // namespace

ChoseMap::ChoseMap() {
    Listen<&GlobalEvent::openChoseMap, &ChoseMap::Open>();
}

void ChoseMap::Open() {
    n = std::clamp(Save::save.choseMap, 0, kMapCount - 1);
    // The parent's last child is drawn in front: bring card n to the back of the list, leaving the cards
    // after it in falling order behind it (0 1 2 3 for map 3, 0 1 3 2 for map 2, 0 3 2 1 for map 1, 3 2 1 0
    // for map 0).
    if (engine::Graphic* front = map[static_cast<size_t>(n)]) {
        engine::Transform* parent = front->transform().parent();
        for (int i = 0; parent && i < 3; ++i) {
            if (parent->GetChild(parent->childCount() - 1) == &front->transform())
                break;
            parent->GetChild(parent->childCount() - 2 - i)->SetAsLastSibling();
        }
    }
    move = true;
    ShowMap();
    CancelInvoke("StopMap");
    Invoke("StopMap", kOpenSeconds, [this] { StopMap(); });
}

void ChoseMap::NextMap() {
    n = std::min(n + 1, kMapCount - 1);
    MoveMap();
}

void ChoseMap::PrevMap() {
    n = std::max(n - 1, 0);
    MoveMap();
}

void ChoseMap::BeginDrag() {
    CancelInvoke("StopMap");
    move = false;
}

void ChoseMap::EndDrag() {
    if (!scrollbar)
        return;
    n = std::clamp(static_cast<int>(std::lround(scrollbar->value() / kCardStep)), 0, kMapCount - 1);
    MoveMap();
}

void ChoseMap::MoveMap() {
    if (engine::Graphic* front = map[static_cast<size_t>(n)])
        front->transform().SetAsLastSibling();
    move = true;
    ShowMap();
    CancelInvoke("StopMap");
    Invoke("StopMap", kStepSeconds, [this] { StopMap(); });
}

void ChoseMap::StopMap() {
    move = false;
}

void ChoseMap::Update() {
    if (!move)
        return;
    if (scrollbar)
        scrollbar->SetValue(scrollbar->value() + (n * kCardStep - scrollbar->value()) * kEase);
    for (int i = 0; i < kMapCount; ++i) {
        engine::Graphic* card = map[static_cast<size_t>(i)];
        if (!card)
            continue;
        card->SetColor(i == n ? kWhite : kDark);
        const float target = 1.0f - kScaleStep * static_cast<float>(std::abs(i - n));
        glm::vec3 scale = card->transform().localScale();
        scale.x += (target - scale.x) * kEase;
        scale.y += (target - scale.y) * kEase;
        card->transform().SetLocalScale(scale);
    }
}

void ChoseMap::ShowMap() {
    CheckMap();
    Show(nextMap_button, n != kMapCount - 1);
    Show(prevMap_button, n != 0);
}

void ChoseMap::CheckMap() {
    const bool owned = Save::save.buyMap[static_cast<size_t>(n)];
    if (buy_button)
        Show(&buy_button->gameObject(), !owned);
    Show(chose_button, owned);
    if (owned)
        return;
    const int price = priceMap[static_cast<size_t>(n)];
    const bool affordable = Wallet::CheckCoint(price);
    if (price_t) {
        price_t->SetText(engine::text::Int(price));
        price_t->SetColor(affordable ? kWhite : kRed);
    }
    if (buy_button)
        buy_button->SetInteractable(affordable);
}

void ChoseMap::Buy() {
    const size_t index = static_cast<size_t>(n);
    // The control is only enabled when the wallet covers the price; a press that slips through buys nothing.
    if (Save::save.buyMap[index] || !Wallet::CheckCoint(priceMap[index]))
        return;
    Wallet::Buy(priceMap[index]);
    Save::save.buyMap[index] = true;
    CheckMap();
    GlobalEvent::buyMap.RaiseIfBound(n);
}

void ChoseMap::OpenLv() {
    Save::save.choseMap = n;
    const Scene level = (n >= 1 && n <= 3) ? LevelOfMap(n) : Scene::lv_0;
    GlobalEvent::loadScene.RaiseIfBound(level);
}

}  // namespace game
