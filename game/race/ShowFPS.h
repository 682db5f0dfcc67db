#pragma once
/// The frame-rate read-out: the smoothed frame time in a corner of the screen, in milliseconds, frames a
/// second or both. Shown while the read-out is switched on (--show-fps, or the settings' data panel, which
/// keeps the choice in the preferences).

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace game {

enum class FPSTextPosition { UpperLeft = 0, UpperRight = 1, BottomLeft = 2, BottomRight = 3 };
enum class FPSColor { Black = 0, White = 1, Red = 2, Blue = 3, Yellow = 4 };
enum class FPSType { All = 0, FPS = 1, Millisec = 2 };

class ShowFPS : public engine::Component {
public:
    static constexpr const char* kPrefKey = "ShowFPS";

    float deltaTime = 0.0f;  ///< the smoothed frame time, seconds
    FPSTextPosition textAnchor = FPSTextPosition::UpperLeft;
    FPSColor fpsTextColor = FPSColor::White;
    bool autoFontSize = true;
    int fontSize = 20;
    FPSType fpsType = FPSType::All;

    /// Whether read-outs draw; Load reads the preference (the command line may switch it on on top).
    static bool shown();
    static void SetShown(bool on, bool remember = true);
    static void Load();

    static glm::vec4 Color(FPSColor color);
    /// The font size for a screen this many pixels high.
    int FontSizeFor(int screenHeight) const;
    /// The read-out's text for the current smoothed frame time.
    std::string Text() const;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    int drawer_ = 0;
    static inline bool shown_ = false;
};

}  // namespace game
