#pragma once
/// The map choice: a strip of four map cards (the one on show in front, white and full size; the others
/// smaller and darker with their distance from it), buying a map through the wallet, and starting a run on
/// the chosen map. Dragging the strip or its scroll bar by hand (or turning the wheel over the strip) settles
/// on the nearest card, which becomes the one on show: the arrows and the buy and drive controls follow it.

#include <array>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Graphic;
class Scrollbar;
class Text;
class Button;
}  // namespace engine

namespace game {

class ChoseMap : public engine::Component {
public:
    static constexpr int kMapCount = 4;
    /// Prices in coins; map 0 is free and owned from the first launch.
    static constexpr std::array<int, kMapCount> priceMap{0, 30000, 80000, 150000};

    // ---- editor references
    engine::Scrollbar* scrollbar = nullptr;         ///< the strip's horizontal scroll bar
    std::array<engine::Graphic*, kMapCount> map{};  ///< the cards, in map order, children of one parent
    engine::Text* price_t = nullptr;
    engine::Button* buy_button = nullptr;
    engine::GameObject* chose_button = nullptr;  ///< starts the run
    engine::GameObject* nextMap_button = nullptr;
    engine::GameObject* prevMap_button = nullptr;

    ChoseMap();              ///< listens to its events while enabled
    void Update() override;  ///< eases the strip while it moves

    void NextMap();
    void PrevMap();
    /// The strip or its bar was taken by hand: it follows the finger instead of easing to the card on show.
    void BeginDrag();
    /// The strip or its bar was let go (or the strip moved by the wheel): the nearest card becomes the one on
    /// show.
    void EndDrag();
    /// Pays for map `n` and marks it owned.
    void Buy();
    /// Remembers map `n` as chosen and loads its level.
    void OpenLv();

    int shownMap() const { return n; }
    bool moving() const { return move; }

private:
    void Open();
    void MoveMap();
    void StopMap();
    void ShowMap();
    void CheckMap();

    int n = 0;          // the map on show
    bool move = false;  // the strip is animating
};

}  // namespace game
