#pragma once
/// Clips the drawing and the touches of everything below to this object's rectangle (scroll views).

#include "engine/core/Component.h"

namespace engine {

class Mask : public Component {
public:
    bool showMaskGraphic = true;  ///< whether this object's own image is drawn
};

}  // namespace engine
