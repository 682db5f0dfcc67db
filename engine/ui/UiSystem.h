#pragma once
/// The UI's part of the frame: before the frame's updates it lays out every canvas and routes pointer input,
/// the wheel, the back action and the keyboard and controller focus; after LateUpdate it lays out again and
/// draws every visible widget in hierarchy order through the backend (none headless), then the immediate-mode
/// labels. Steady frames allocate nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UiBackend.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class UiSystem : public Subsystem {
public:
    UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    /// The UI of the living engine::Engine, which automation and labels use; nullptr when none lives.
    static UiSystem* Get() { return current_; }

    void SetBackend(UiBackend* backend) { backend_ = backend; }
    UiBackend* backend() const { return backend_; }

    void PollInput() override;
    void Render() override;
    void EndFrame() override;

    /// Lays out every canvas now.
    void Layout();
    const UiLayout& layout() const { return layout_; }
    EventSystem& events() { return events_; }
    /// Keyboard and controller focus over the laid-out controls.
    UiFocus& focus() { return focus_; }
    /// Draws the last layout into a draw list (Render does it through the backend).
    void Draw(ImDrawList* list);

    /// An OnGUI-style text for this frame: `screenRect` in window pixels, min the top-left corner.
    static void Label(const UiRect& screenRect, std::string_view text);
    int labelCount() const { return labelCount_; }

private:
    friend class Engine;  // the one owner
    static inline UiSystem* current_ = nullptr;
    struct LabelEntry {
        UiRect rect;
        std::string text;
    };
    UiLayout layout_;
    EventSystem events_{layout_};
    UiFocus focus_{layout_};
    UiBackend* backend_ = nullptr;
    std::vector<LabelEntry> labels_;
    int labelCount_ = 0;
    glm::ivec2 windowSeen_{0, 0};
    std::vector<int> clipEnds_;
};

}  // namespace engine
