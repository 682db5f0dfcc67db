#pragma once
/// The garage: the cars of the catalogue one by one on the stand, buying a car, choosing the car to drive,
/// painting an owned car by hue, and buying upgrade levels for its five stats.
///
/// Three views, switched by the menu through the bus: the car view (`openGarage`), the upgrade view
/// (`openGarageUpgrade`) and the colour view (`openGarageColor`). The buy control is shared by the three;
/// it pays `price` through the wallet and then buys what the open view offers: the car, the levels in the
/// cart, or the paint on the slider. The cart holds consecutive levels of one stat.
///
/// The car on show stands at `carTransform` as a show car of the vehicle package, in the catalogue entry's
/// shared body material: the hue set here is the hue the car has on the road.

#include <array>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Car.h"
#include "game/core/Initialization.h"

namespace engine {
class Button;
class GameObject;
class Material;
class Slider;
class Text;
class Texture;
class Transform;
}  // namespace engine

namespace game {

struct CarInfo;
class SliderImage;

class Garage : public engine::Component, public Initialization {
public:
    static constexpr int kStats = Car::kStatCount;
    static constexpr int kMaxLevels = 4;      ///< levels a stat can take
    static constexpr int kLevelGain = 4;      ///< stat points per level
    static constexpr int kLevelStep = 800;    ///< each further level of a stat costs this much more
    static constexpr float kBarMax = 100.0f;  ///< every bar shows its value over this
    /// The display order of the catalogue ids.
    static constexpr std::array<int, 13> carId{0, 1, 2, 7, 8, 9, 10, 11, 12, 3, 4, 5, 6};

    // ---- editor references
    engine::Text* price_t = nullptr;  ///< the buy control's price
    std::array<engine::Text*, kStats> priceUpgrade_t{};
    std::array<engine::Text*, kStats> stat_t{};
    std::array<SliderImage*, kStats> sliderStat{};
    std::array<SliderImage*, kStats> sliderUpgrade{};
    std::array<SliderImage*, kStats> sliderMaxUpgrade{};
    std::array<engine::GameObject*, kStats> upgrade_active{};
    std::array<engine::GameObject*, kStats> upgrade_noActive{};
    std::array<engine::GameObject*, kStats> maxUpgrade{};
    std::array<engine::Button*, kStats> stat_button{};
    engine::GameObject* back = nullptr;
    engine::GameObject* home = nullptr;
    engine::GameObject* next = nullptr;
    engine::GameObject* prev = nullptr;
    engine::GameObject* upgrade = nullptr;
    engine::GameObject* color = nullptr;
    engine::GameObject* play = nullptr;
    engine::GameObject* color_panel = nullptr;
    engine::Slider* sliderColor = nullptr;
    engine::Button* buy_button = nullptr;
    engine::Transform* carTransform = nullptr;  ///< where the model stands (on the turntable)
    std::shared_ptr<engine::Texture> texture;   ///< the stand's reflection, the body's "_Cube"
    /// Builds the show model of a catalogue entry (editor data: the content's car model). Unset, the vehicle
    /// package's own box car stands in.
    std::function<engine::GameObject&(const CarInfo&)> carModel;
    /// Called after each ShowCar with the entry on show (editor wiring: the name plate).
    std::function<void(const CarInfo&, bool owned, bool chosen)> onShowCar;

    Garage();                   ///< listens to the three views' events while enabled
    void OnDisable() override;  ///< puts the stored hue back on the car on show
    void OnDestroy() override;  ///< removes the model

    /// Puts the chosen car on the stand in its stored hue, whether or not the panel shows.
    void Init() override;

    // ---- bound to controls
    void NextCar();
    void PrevCar();
    /// Makes the car on show the one driven (an owned car only).
    void ChoseCar();
    /// The hue slider moved: repaints the car and shows the repaint's price.
    void NewColor();
    /// Puts the next level of stat `n` (0..4) in the cart.
    void ChoseUpgrade(int n);
    /// Pays `price` and buys what the open view offers.
    void Buy();
    void ShowCar();
    /// Puts the chosen car back on the stand when another one is on show (the main page shows the chosen
    /// car); nothing when it already stands there or is not owned.
    void ShowChosenCar();

    // ---- state, for the views and tests
    int showCarId() const { return carId[static_cast<size_t>(showCar_id)]; }
    int position() const { return showCar_id; }
    int openPanel() const { return open_panel; }
    int chosenUpgrade() const { return choseUpgrade; }
    int cartLevels() const { return upgradeCount; }
    int shownPrice() const { return price; }
    engine::GameObject* model() const { return car; }
    /// The car on show: the owned record, or the catalogue's fresh record of a car not owned.
    const Car& showCar() const;

private:
    void OpenGarage();
    void OpenUpgrade();
    void OpenColor();
    void CloseAll();
    void ShowPrice(int p);
    void NullPrice();
    void BaseRow(int i);
    void NextLevelCheck(int i, int inCart);
    void ResetRows(bool withCheck);
    void RefreshStatBars();
    void Paint(float hue);
    void SpawnModel();
    void BuyCar();
    void BuyUpgrade();
    void BuyColor();
    Car& ShownCar();

    int showCar_id = 0;  // position in carId
    Car preview;         // the record of a car not owned, for display
    int model_id = -1;   // the position whose model stands, -1 before the first
    engine::GameObject* car = nullptr;
    int price = 0;
    int open_panel = 0;  // 0 car view, 1 upgrade view, 2 colour view
    int choseUpgrade = 0;
    int upgradeCount = 0;
    bool openGarage = false;  // the upgrade or colour view was open: the car view keeps the car on show
};

}  // namespace game
