/*
 * Converts between window pixels, counted down from the top, and canvas units, counted up from the
 * bottom, using one screen size shared by every canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
glm::ivec2 screen{1280, 720};
}

float Canvas::scaleFactor() const {
    const float fx = static_cast<float>(screen.x) / std::max(1.0f, referenceResolution.x);
    const float fy = static_cast<float>(screen.y) / std::max(1.0f, referenceResolution.y);
    if (scaleMode == ScaleMode::Shrink)
        return std::min(fx, fy);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Averaging the logarithms gives a weighted geometric mean: 2560x1080 at the default reference
    // has factors 1.333 and 1, so a match of 0.5 yields about 1.155.
    return std::exp2(std::log2(fx) * (1.0f - m) + std::log2(fy) * m);
}

glm::vec2 Canvas::size() const {
    return glm::vec2(screen) / scaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
    const float k = scaleFactor();
    return {p.x / k, (static_cast<float>(screen.y) - p.y) / k};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    const float k = scaleFactor();
    return {p.x * k, static_cast<float>(screen.y) - p.y * k};
}

void Canvas::SetScreenSize(int width, int height) {
    // Ignoring empty sizes keeps zero out of the scale factor, which other methods divide by.
    if (width > 0 && height > 0)
        screen = {width, height};
}

glm::ivec2 Canvas::screenSize() {
    return screen;
}

}  // namespace engine
