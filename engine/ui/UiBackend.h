#pragma once
/// What the UI draws into when there is a window: the renderer's ImGui frame. Headless there is none, and the
/// UI lays out and routes input but draws nothing.

#include <imgui.h>

#include <string>

namespace engine {

class UiBackend {
public:
    virtual ~UiBackend() = default;
    /// The draw list of this frame's UI (after the 3-D scene), or nullptr to draw nothing this frame.
    virtual ImDrawList* BeginUi() = 0;
    /// The UI of this frame is complete.
    virtual void EndUi() = 0;
    /// Writes the last drawn frame as a PNG; false with the reason.
    virtual bool Screenshot(const std::string& file, std::string& error) = 0;
};

}  // namespace engine
