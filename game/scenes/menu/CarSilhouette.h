#pragma once
/// A car drawn from the side in its own paint (the graphic's colour), from the proportions of its body style:
/// ride height, bonnet, cabin and boot, wheels, lights and spoiler. The reward pop-up shows a won car so.

#include <string>

#include "engine/ui/Graphic.h"

namespace game {

class CarSilhouette : public engine::Graphic {
public:
    std::string model = "hatch";  ///< the body style (assets/cars.json "model"); unknown ones draw as a hatch

    CarSilhouette() { raycastTarget = false; }
    void Draw(engine::UiPainter& painter, const engine::UiRect& rect, float alpha) override;
};

}  // namespace game
