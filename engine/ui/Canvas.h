#pragma once
/// The root of a UI hierarchy. Laid out at a reference resolution of 1920x1080 and scaled to the screen. By
/// default (ScaleMode::Shrink) the scale is the smaller of the width and height factors, so the whole
/// reference area always fits: a 21:9 screen widens the canvas (2560x1080 at 1080 pixels high) and a 4:3
/// one heightens it (1920x1440), and a layout that keeps apart at 16:9 with its objects anchored to the
/// edges they belong to keeps apart at every shape. MatchWidthOrHeight log-averages the two factors instead
/// (0.5 keeps 16:9 whole, and crops a squarer or wider screen's reference area). Canvas units: origin at the
/// bottom-left, x right, y up.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
    enum class ScaleMode { MatchWidthOrHeight, Shrink };

    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    ScaleMode scaleMode = ScaleMode::Shrink;
    float matchWidthOrHeight = 0.5f;  ///< 0 follows the width, 1 the height, between them log-averaged
    int sortOrder = 0;  ///< canvases with a higher order are drawn over and hit before the others

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas area in canvas units (the screen divided by the scale factor).
    glm::vec2 size() const;
    /// Window pixels (y down) to canvas units (y up) and back.
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvas) const;

    /// The screen size in pixels, set by the frame from the window (headless 1280x720).
    static void SetScreenSize(int width, int height);
    static glm::ivec2 screenSize();
};

}  // namespace engine
