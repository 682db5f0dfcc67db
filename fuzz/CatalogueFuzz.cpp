// The car catalogue: any file reads to a list whose ids are positions and whose values are in range, or is
// refused; cars made from it are usable.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/platform/Log.h"
#include "fuzz/FuzzFile.h"
#include "game/core/GlobalCarHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    const auto file = fuzz::WriteInput("cars.json", data, size);
    std::vector<game::CarInfo> cars;
    game::GlobalCarHandler::ReadCatalogue(file.string(), cars);
    for (size_t i = 0; i < cars.size(); ++i) {
        const game::CarInfo& car = cars[i];
        if (car.id != static_cast<int>(i) || car.price < 0 || car.priceColor < 0 || car.priceUpgrade < 0)
            fuzz::Broken("a catalogue entry with a bad id or price");
        for (float s : car.stats)
            if (!std::isfinite(s))
                fuzz::Broken("a catalogue stat not finite");
        if (!std::isfinite(car.metallic) || !std::isfinite(car.colorH))
            fuzz::Broken("a catalogue float not finite");
    }
    game::GlobalCarHandler::carList = std::move(cars);
    for (int id : {0, 1, 12, -1, 1000}) (void)game::GlobalCarHandler::NewCar(id);
    return 0;
}
