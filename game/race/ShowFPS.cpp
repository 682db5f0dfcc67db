/*
 * Smooths the frame time in LateUpdate and draws it as text through a callback registered with the
 * render system. The callback runs outside the component's own updates, so it checks for itself
 * whether the read-out is switched on and the component is active. The on/off switch is shared by
 * all instances, while the smoothed time, corner, colour and size belong to each one. OnDestroy
 * has to take the callback out again.
 */
#include "game/race/ShowFPS.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiDrawContext.h"
#include "engine/render/Window.h"

namespace game {

bool ShowFPS::shown() {
    return shown_;
}

// With remember false the switch holds for this session only and the stored preference stays as it
// was.
void ShowFPS::SetShown(bool on, bool remember) {
    shown_ = on;
    if (remember)
        engine::Prefs::SetString(kPrefKey, on ? "1" : "0");
}

void ShowFPS::Load() {
    shown_ = engine::Prefs::GetString(kPrefKey) == "1";
}

glm::vec4 ShowFPS::Color(FPSColor color) {
    switch (color) {
        case FPSColor::Black:
            return {0.0f, 0.0f, 0.0f, 1.0f};
        case FPSColor::White:
            return {1.0f, 1.0f, 1.0f, 1.0f};
        case FPSColor::Red:
            return {1.0f, 0.0f, 0.0f, 1.0f};
        case FPSColor::Blue:
            return {0.0f, 0.0f, 1.0f, 1.0f};
        case FPSColor::Yellow:
            return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

int ShowFPS::FontSizeFor(int screenHeight) const {
    // A thirtieth of the screen height: 1080 pixels give a size of 36.
    return autoFontSize ? 2 * screenHeight / 60 : fontSize;
}

std::string ShowFPS::Text() const {
    // "0.0" and "0." round halves away from zero; printf would round them to even.
    const double ms = std::round(static_cast<double>(deltaTime) * 10000.0) / 10.0;
    // The smoothed time is 0 until the first LateUpdate, so the guard avoids a division by zero
    // and shows 0 fps. A time of 0.02 s reads "20.0 ms (50 fps)".
    const double fps = deltaTime > 0.0f ? std::round(static_cast<double>(1.0f / deltaTime)) : 0.0;
    char text[64];
    switch (fpsType) {
        case FPSType::FPS:
            std::snprintf(text, sizeof text, "%.0f fps", fps);
            break;
        case FPSType::Millisec:
            std::snprintf(text, sizeof text, "%.1f ms", ms);
            break;
        case FPSType::All:
        default:
            std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", ms, fps);
            break;
    }
    return text;
}

void ShowFPS::Start() {
    engine::RenderSystem* rs = engine::RenderSystem::instance();
    if (!rs || !rs->window())
        return;  // headless: nothing to draw on
    // The callback captures this, so it must not outlive the component; the id kept in drawer_ is
    // what OnDestroy removes it by.
    drawer_ = rs->AddUiDrawer([this](engine::UiDrawContext& ctx) {
        if (!shown_ || !isActiveAndEnabled())
            return;
        engine::RenderSystem* system = engine::RenderSystem::instance();
        const float ratio = system->window()->PixelRatio();
        const glm::ivec2 screen = system->screenSize();
        // Sizes in pixels; ImGui draws in window units.
        const float size = static_cast<float>(FontSizeFor(screen.y)) / ratio;
        const glm::vec2 area = glm::vec2(screen) / ratio;
        const std::string text = Text();
        ImFont* font = ctx.Font(size, engine::FontWeight::Bold);
        // The huge maximum width and the wrap width of 0 keep the text on one line. Its measured
        // extent is needed to place it against the right or bottom edge.
        const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.0f, text.c_str());
        const float margin = size * 0.4f;
        const bool right =
            textAnchor == FPSTextPosition::UpperRight || textAnchor == FPSTextPosition::BottomRight;
        const bool bottom =
            textAnchor == FPSTextPosition::BottomLeft || textAnchor == FPSTextPosition::BottomRight;
        const ImVec2 at(right ? area.x - extent.x - margin : margin,
                        bottom ? area.y - extent.y - margin : margin);
        const glm::vec4 c = Color(fpsTextColor);
        // Bright text gets a dark plate and dark text a light one: yellow sums to about 1.94 and
        // counts as light, red sums to 1 and doesn't.
        ImDrawList* list = ctx.ForegroundList();
        // A plate behind the figures keeps them legible over the sky, the road and the screen's own labels.
        const bool light = c.r + c.g + c.b > 1.5f;
        const float pad = size * 0.25f;
        list->AddRectFilled(ImVec2(at.x - pad, at.y - pad * 0.5f),
                            ImVec2(at.x + extent.x + pad, at.y + extent.y + pad * 0.5f),
                            light ? IM_COL32(10, 15, 28, 200) : IM_COL32(255, 255, 255, 200), pad);
        list->AddText(font, size, at, ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)),
                      text.c_str());
    });
}

void ShowFPS::LateUpdate() {
    // Each frame moves the value a tenth of the way to the latest frame time, so a single slow
    // frame barely shows. It starts from 0 and has covered about 65% of a steady value after ten
    // frames. Unscaled time keeps the reading independent of the game's time scale.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

void ShowFPS::OnDestroy() {
    if (drawer_ != 0)
        if (engine::RenderSystem* rs = engine::RenderSystem::instance())
            rs->RemoveUiDrawer(drawer_);
    drawer_ = 0;
}

}  // namespace game
