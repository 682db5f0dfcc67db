#pragma once
/// An owned car: made from its catalogue entry, then painted and upgraded by the player.

#include <array>

namespace game {

struct Car {
    static constexpr int kStatCount = 5;  ///< 0 power, 1 top speed, 2 brakes, 3 steering, 4 traction

    int id = 0;
    int price = 0;
    int priceColor = 0;                        ///< price of each repaint
    int priceUpgrade = 0;                      ///< price of the first upgrade level of any stat
    std::array<float, kStatCount> stats{};     ///< base plus 4 per upgrade level bought
    std::array<int, kStatCount> addUpgrade{};  ///< levels bought per stat, 0..4
    float metallic = 0.0f;
    float colorH = 0.0f;  ///< paint hue, 0..1
};

}  // namespace game
