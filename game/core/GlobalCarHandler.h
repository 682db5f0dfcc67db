#pragma once
/// The car catalogue and the owned cars. The component publishes its list (`carList_slot`, filled from
/// assets/cars.json by the scene) as the static `carList` when it is created, before any start-up list runs.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Car.h"
#include "game/core/CarInfo.h"

namespace game {

class GlobalCarHandler : public engine::Component {
public:
    /// The published catalogue, in id order; empty until a handler is created.
    static inline std::vector<CarInfo> carList;
    /// This handler's catalogue (editor data).
    std::vector<CarInfo> carList_slot;

    void Awake() override;  ///< publishes carList_slot

    /// Reads a catalogue file: entries in id order from 0; reading stops at the first bad entry. Logs a line
    /// naming the file on any trouble. True when at least the 13 garage cars were read.
    static bool ReadCatalogue(const std::string& path, std::vector<CarInfo>& out);
    /// Reads a catalogue file and publishes what it holds. Same result as ReadCatalogue.
    static bool LoadCatalogue(const std::string& path);
    /// Number of cars the garage presents.
    static constexpr int kGarageCars = 13;

    /// The entry of `id`; an unknown id gives a zeroed "hatch" entry and one log line.
    static const CarInfo& ShowCarInfo(int id);
    static int CarCount();
    /// A new owned record of `id` (not stored): the entry's prices, stats, metallic and hue; no upgrades.
    static Car NewCar(int id);
    /// Appends NewCar(id) to the owned cars and raises `addCar`; an owned id gets a second record.
    static void AddCar(int id);
    /// The first owned record of `id`, or nullptr.
    static Car* FindCar(int id);
};

}  // namespace game
