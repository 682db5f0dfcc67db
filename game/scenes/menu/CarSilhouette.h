#pragma once
/// A car drawn from the side in its own paint (the graphic's colour), from the proportions of its body style:
/// ride height, bonnet, cabin and boot, wheels, lights and spoiler. The reward pop-up shows a won car so.

#include <string>

#include "engine/ui/Graphic.h"

namespace game {

class CarSilhouette : public engine::Graphic {
public:
    CarSilhouette() { raycastTarget = false; }

    /// The body style (assets/cars.json "model"); unknown ones draw as a hatch.
    const std::string& model() const { return model_; }
    void SetModel(const std::string& model) { SetPainted(model_, model); }
    void Draw(engine::UiPainter& painter, const engine::UiRect& rect, float alpha) override;

private:
    std::string model_ = "hatch";
};

}  // namespace game
