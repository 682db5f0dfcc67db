/*
 * Runs one car stand and one buy control through three views, with `open_panel` telling Buy which
 * view's offer is being paid for. Each view opener hides the shared controls, brings back its own,
 * redraws the stat rows and then sets `open_panel`. `showCar_id` is a position in `carId`, and
 * showCarId() turns it into the catalogue id that the handler calls take. The record on show is
 * the owned one if the car is owned, otherwise `preview`, which ShowCar refills. Prices reach Buy
 * through the `price` member, so the amount shown and the amount charged are the same number.
 */
#include "game/menu/Garage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtx/color_space.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Text.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/SliderImage.h"
#include "game/core/Wallet.h"

namespace game {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
// Thirteen ids give positions 0 to 12.
constexpr int kLastPosition = static_cast<int>(Garage::carId.size()) - 1;

void Show(engine::GameObject* object, bool visible) {
    if (object)
        object->SetActive(visible);
}

void Bar(SliderImage* bar, float value) {
    if (bar)
        bar->NewValue(value, Garage::kBarMax);
}

// The garage's paint: hue h, saturation 1, value 0.4, opaque.
glm::vec4 PaintOf(float hue) {
    // Keeps only the fraction, so 1.25 becomes 0.25 and -0.25 becomes 0.75.
    float h = hue - std::floor(hue);
    // An infinite or NaN hue comes out of the subtraction as NaN; it falls back to hue 0, red.
    if (!std::isfinite(h))
        h = 0.0f;
    // glm takes the hue in degrees: 0.5 becomes 180 and gives (0, 0.4, 0.4).
    return glm::vec4(glm::rgbColor(glm::vec3(h * 360.0f, 1.0f, 0.4f)), 1.0f);
}

// The price of level `level` (0..3) of a stat.
int LevelPrice(const Car& car, int level) {
    // With a `priceUpgrade` of 1000, level 0 costs 1000 and level 3 costs 1000 + 3 * 800 = 3400.
    return car.priceUpgrade + Garage::kLevelStep * level;
}

}  // namespace

Garage::Garage() {
    Listen<&GlobalEvent::openGarage, &Garage::OpenGarage>();
    Listen<&GlobalEvent::openGarageUpgrade, &Garage::OpenUpgrade>();
    Listen<&GlobalEvent::openGarageColor, &Garage::OpenColor>();
}

void Garage::OnDisable() {
    // Leaving the garage by another way than its own views (the top bar's settings) must not keep a paint
    // that was tried on the slider but not bought: the material is the one the car drives in.
    Paint(showCar().colorH);
}

void Garage::OnDestroy() {
    if (car)
        engine::GameObject::Destroy(*car);
    car = nullptr;
}

void Garage::Init() {
    OpenGarage();
}

// For a car not owned, `preview` matches the position only once ShowCar has run for it, so a
// change of `showCar_id` must be followed by ShowCar before this is read.
const Car& Garage::showCar() const {
    const int id = showCarId();
    if (const Car* owned = GlobalCarHandler::FindCar(id))
        return *owned;
    return preview;
}

Car& Garage::ShownCar() {
    if (Car* owned = GlobalCarHandler::FindCar(showCarId()))
        return *owned;
    return preview;
}

// ---- prices -------------------------------------------------------------------------------------------

void Garage::ShowPrice(int p) {
    // Stores the amount as well as showing it: this is what Buy will charge.
    price = p;
    const bool affordable = Wallet::CheckCoint(p);
    if (buy_button)
        buy_button->SetInteractable(affordable);
    if (price_t) {
        price_t->SetColor(affordable ? kWhite : kRed);
        price_t->SetText(engine::text::Int(p));
    }
}

// Sets the empty offer by hand rather than through ShowPrice(0), which would enable the buy
// control whenever the wallet check passes for 0.
void Garage::NullPrice() {
    if (buy_button)
        buy_button->SetInteractable(false);
    price = 0;
    if (price_t) {
        price_t->SetColor(kWhite);
        price_t->SetText("0");
    }
}

// Also hides `next` and `prev`. Only ShowCar brings them back, so they are out of reach while a
// cart or a tried paint is open.
void Garage::CloseAll() {
    for (engine::GameObject* o : {color_panel, home, back, next, prev, upgrade, color, play}) Show(o, false);
    if (buy_button)
        Show(&buy_button->gameObject(), false);
}

// ---- stat rows ----------------------------------------------------------------------------------------

void Garage::BaseRow(int i) {
    const size_t s = static_cast<size_t>(i);
    Show(upgrade_noActive[s], true);
    Show(upgrade_active[s], false);
    if (stat_t[s])
        stat_t[s]->SetText(engine::text::Default(showCar().stats[s]));
    // Both cart bars go back to zero; ChoseUpgrade fills them again for the one stat in the cart.
    Bar(sliderUpgrade[s], 0.0f);
    Bar(sliderMaxUpgrade[s], 0.0f);
}

void Garage::NextLevelCheck(int i, int inCart) {
    const size_t s = static_cast<size_t>(i);
    // Counts bought levels and those in the cart. With 2 bought and 1 in the cart, level is 3 and
    // the label shows the price of the fourth level; one more press makes it 4, which disables the
    // button and swaps the price for the max mark.
    const int level = showCar().addUpgrade[s] + inCart;
    const bool more = level < kMaxLevels;
    if (stat_button[s])
        stat_button[s]->SetInteractable(more);
    Show(priceUpgrade_t[s] ? &priceUpgrade_t[s]->gameObject() : nullptr, more);
    if (more && priceUpgrade_t[s])
        priceUpgrade_t[s]->SetText(engine::text::Int(LevelPrice(showCar(), level)));
    Show(maxUpgrade[s], !more);
}

void Garage::ResetRows(bool withCheck) {
    for (int i = 0; i < kStats; ++i) {
        BaseRow(i);
        if (withCheck) {
            Show(stat_button[static_cast<size_t>(i)] ? &stat_button[static_cast<size_t>(i)]->gameObject()
                                                     : nullptr,
                 true);
            // Checks against an empty cart; ChoseUpgrade repeats the check for its own row with
            // the real count.
            NextLevelCheck(i, 0);
            continue;
        }
        const size_t s = static_cast<size_t>(i);
        if (stat_button[s])
            stat_button[s]->SetInteractable(false);
        // Outside the upgrade view the stat controls are out of play: they leave the card altogether.
        Show(stat_button[s] ? &stat_button[s]->gameObject() : nullptr, false);
        Show(priceUpgrade_t[s] ? &priceUpgrade_t[s]->gameObject() : nullptr, false);
        Show(maxUpgrade[s], false);
    }
}

void Garage::RefreshStatBars() {
    for (size_t s = 0; s < static_cast<size_t>(kStats); ++s) Bar(sliderStat[s], showCar().stats[s]);
}

// ---- the car view -------------------------------------------------------------------------------------

void Garage::OpenGarage() {
    // Coming back from the upgrade or colour view keeps the car on show; otherwise the stand
    // returns to the car being driven. A chosen id missing from `carId` leaves the position as it
    // was.
    if (!openGarage) {
        const auto it = std::find(carId.begin(), carId.end(), Save::save.choseCar);
        if (it != carId.end())
            showCar_id = static_cast<int>(it - carId.begin());
    }
    openGarage = false;
    ShowCar();
    open_panel = 0;
}

void Garage::ShowCar() {
    CloseAll();
    Show(home, true);
    const int id = showCarId();
    const bool owned = GlobalCarHandler::FindCar(id) != nullptr;
    if (owned) {
        Show(play, true);
        Show(upgrade, true);
    } else {
        // Must come before the bars, rows and paint below, which read this record through
        // showCar().
        preview = GlobalCarHandler::NewCar(id);
        ShowPrice(preview.price);
        if (buy_button)
            Show(&buy_button->gameObject(), true);
    }
    RefreshStatBars();
    ResetRows(false);
    Show(next, showCar_id != kLastPosition);
    Show(prev, showCar_id != 0);
    // The model is rebuilt only when the position changes, so showing the same car again, as after
    // buying it, keeps the standing model.
    if (showCar_id != model_id) {
        model_id = showCar_id;
        SpawnModel();
    }
    // Runs even when the model stays, so that a hue tried in the colour view but not bought is
    // replaced by the stored one.
    Paint(showCar().colorH);
    if (onShowCar)
        onShowCar(GlobalCarHandler::ShowCarInfo(id), owned, owned && Save::save.choseCar == id);
}

void Garage::SpawnModel() {
    if (car)
        engine::GameObject::Destroy(*car);
    car = nullptr;
    const CarInfo& info = GlobalCarHandler::ShowCarInfo(showCarId());
    engine::VehicleManager::VehicleModel build;
    if (carModel)
        build = [this, &info]() -> engine::GameObject& { return carModel(info); };
    const glm::vec3 position = carTransform ? carTransform->position() : glm::vec3(0.0f);
    // glm's constructor takes w first, so this is the identity rotation.
    const glm::quat rotation = carTransform ? carTransform->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // A show car: not the player's, not controllable, engine off.
    engine::VehicleController* shown =
        engine::VehicleManager::Spawn(build, position, rotation, false, false, false);
    car = &shown->gameObject();
    // It stands on the turntable and turns with it.
    if (carTransform)
        car->transform().SetParent(carTransform, true);
    if (info.material && texture)
        info.material->SetTexture("_Cube", texture);
}

// Changes the material only. The hue reaches the car's record in BuyColor, which is why painting
// again with showCar().colorH undoes a trial.
void Garage::Paint(float hue) {
    const CarInfo& info = GlobalCarHandler::ShowCarInfo(showCarId());
    if (info.material)
        info.material->SetColor("_Color", PaintOf(hue));
}

void Garage::ShowChosenCar() {
    const int chosen = Save::save.choseCar;
    const auto it = std::find(carId.begin(), carId.end(), chosen);
    if (it == carId.end() || showCarId() == chosen || !GlobalCarHandler::FindCar(chosen))
        return;
    showCar_id = static_cast<int>(it - carId.begin());
    openGarage = false;
    ShowCar();
    open_panel = 0;
}

void Garage::NextCar() {
    // Stops at the last position instead of wrapping round, as PrevCar stops at 0.
    showCar_id = std::min(showCar_id + 1, kLastPosition);
    ShowCar();
}

void Garage::PrevCar() {
    showCar_id = std::max(showCar_id - 1, 0);
    ShowCar();
}

void Garage::ChoseCar() {
    const int id = showCarId();
    // Only an owned car can be driven; the play control shows for owned cars only.
    if (!GlobalCarHandler::FindCar(id)) {
        engine::Log::Info("Garage: car " + std::to_string(id) + " is not owned and cannot be chosen");
        return;
    }
    Save::save.choseCar = id;
}

// ---- the upgrade view ---------------------------------------------------------------------------------

void Garage::OpenUpgrade() {
    CloseAll();
    // Makes the next OpenGarage stay on this car instead of jumping to the chosen one.
    openGarage = true;
    Show(back, true);
    if (buy_button)
        Show(&buy_button->gameObject(), true);
    Show(color, true);
    upgradeCount = 0;
    NullPrice();
    ResetRows(true);
    // The colour view can lead straight back here, so a hue that was only tried is dropped.
    Paint(showCar().colorH);
    open_panel = 1;
}

// Each press adds one more level of the stat to the cart. With a `priceUpgrade` of 1000 and
// nothing bought, the total runs 1000, 2800, 5400, 8800, and a fifth press is refused.
void Garage::ChoseUpgrade(int n) {
    if (n < 0 || n >= kStats || open_panel != 1 || !GlobalCarHandler::FindCar(showCarId()))
        return;
    const size_t s = static_cast<size_t>(n);
    const Car& shown = showCar();
    if (shown.addUpgrade[s] >= kMaxLevels)
        return;
    // The cart holds one stat, so switching empties it; the price must go too, because it is a
    // running total.
    if (n != choseUpgrade) {
        upgradeCount = 0;
        choseUpgrade = n;
        NullPrice();
    }
    // The index of the level being added: with 1 bought and 3 in the cart it is 4, past the last
    // index 3.
    const int level = shown.addUpgrade[s] + upgradeCount;
    if (level > kMaxLevels - 1)
        return;  // the cart is full
    price += LevelPrice(shown, level);
    ShowPrice(price);
    ++upgradeCount;

    // Redraws every row to its plain state first, which clears the marks of a previously picked
    // stat; the lines below then dress this row, so they must follow.
    ResetRows(true);
    NextLevelCheck(n, upgradeCount);
    Show(upgrade_noActive[s], false);
    Show(upgrade_active[s], true);
    const float gain = static_cast<float>(kLevelGain * upgradeCount);
    Bar(sliderUpgrade[s], shown.stats[s] + gain);
    // Built on the catalogue's stat, not the owned one, which already includes bought levels: a
    // catalogue value of 40 gives a ceiling of 40 + 4 * 4 = 56.
    Bar(sliderMaxUpgrade[s], GlobalCarHandler::ShowCarInfo(showCarId()).stats[s] + kLevelGain * kMaxLevels);
    if (stat_t[s])
        stat_t[s]->SetText(engine::text::Format(
            "{0}<color=green>+{1}</color>",
            {engine::text::Default(shown.stats[s]), engine::text::Int(kLevelGain * upgradeCount)}));
}

// ---- the colour view ----------------------------------------------------------------------------------

void Garage::OpenColor() {
    CloseAll();
    openGarage = true;
    Show(back, true);
    if (buy_button)
        Show(&buy_button->gameObject(), true);
    Show(color_panel, true);
    // Set silently, so that placing the slider does not count as a move and put up the repaint
    // price.
    if (sliderColor)
        sliderColor->SetValueWithoutNotify(showCar().colorH);
    NullPrice();
    ResetRows(false);
    open_panel = 2;
}

void Garage::NewColor() {
    if (!sliderColor)
        return;
    Paint(sliderColor->value());
    // A flat price that is set, not added, so dragging the slider back and forth does not raise
    // it.
    ShowPrice(showCar().priceColor);
}

// ---- buying -------------------------------------------------------------------------------------------

void Garage::Buy() {
    // The control is only enabled when the wallet covers the price and the open view offers something; a
    // press that slips through (or a cart emptied meanwhile) buys nothing.
    if (!Wallet::CheckCoint(price))
        return;
    const bool owned = GlobalCarHandler::FindCar(showCarId()) != nullptr;
    // The price alone does not prove an offer: ShowCar leaves the last `price` in place for an
    // owned car, and the ownership test refuses it. In the colour view the price stays 0 until the
    // slider moves.
    const bool offer = open_panel == 0   ? !owned
                       : open_panel == 1 ? owned && upgradeCount > 0
                                         : owned && price > 0;
    if (!offer)
        return;
    // Paid before the purchase runs, because BuyUpgrade and BuyColor reset `price`.
    Wallet::Buy(price);
    switch (open_panel) {
        case 0:
            BuyCar();
            break;
        case 1:
            BuyUpgrade();
            break;
        default:
            BuyColor();
            break;
    }
}

void Garage::BuyCar() {
    const int id = showCarId();
    // The car is added first, so that ShowCar finds it owned and swaps the buy control for play
    // and upgrade.
    GlobalCarHandler::AddCar(id);
    ShowCar();
    GlobalEvent::buyCar.RaiseIfBound(id);
}

void Garage::BuyUpgrade() {
    Car& owned = ShownCar();
    const size_t s = static_cast<size_t>(choseUpgrade);
    owned.addUpgrade[s] += upgradeCount;
    owned.stats[s] += static_cast<float>(kLevelGain * upgradeCount);
    // The cart must be empty before ChoseUpgrade runs again: the stat is unchanged, so that call
    // would not clear it and would add to the old total. It then offers the next level at once;
    // after buying the first two levels, the third is in the cart.
    NullPrice();
    upgradeCount = 0;
    if (owned.addUpgrade[s] < kMaxLevels)
        ChoseUpgrade(choseUpgrade);
    else
        ResetRows(true);
    RefreshStatBars();
    GlobalEvent::buyUpgrade.RaiseIfBound();
}

void Garage::BuyColor() {
    ShownCar().colorH = sliderColor ? sliderColor->value() : ShownCar().colorH;
    // With the price back at 0, a second press buys nothing until the slider moves again.
    NullPrice();
    GlobalEvent::buyColor.RaiseIfBound();
}

}  // namespace game
