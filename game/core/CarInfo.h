#pragma once
/// A catalogue entry: one car model with its prices, base stats and default paint (assets/cars.json).

#include <array>
#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace game {

struct CarInfo {
    static constexpr int kStatCount = 5;  ///< 0 power, 1 top speed, 2 brakes, 3 steering, 4 traction

    int id = 0;  ///< equal to the entry's position in the catalogue
    int price = 0;
    int priceColor = 0;
    int priceUpgrade = 0;  ///< first upgrade level of any stat; each further level costs 800 more
    std::array<float, kStatCount> stats{};  ///< base values, 0..100
    float metallic = 0.0f;
    float colorH = 0.0f;  ///< default paint hue, 0..1
    std::string model;    ///< body style the content draws ("hatch", "sedan", ...)
    std::string name;     ///< display name
    /// The body material, shared by every display of the model (the garage, the run): a colour set in the
    /// garage is the car's colour on the road. Made by the content when the catalogue is published.
    std::shared_ptr<engine::Material> material;
};

}  // namespace game
