#pragma once
/// Clips the drawing and the touches of everything below to this object's rectangle (scroll views).

#include "engine/core/Component.h"

namespace engine {

class Mask : public Component {
public:
    /// Whether this object's own image is drawn.
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool show) {
        if (show == showMaskGraphic_)
            return;
        showMaskGraphic_ = show;
        Touch();
    }

private:
    bool showMaskGraphic_ = true;
};

}  // namespace engine
