#pragma once
/// The UI's part of the frame: before the frame's updates it lays out every canvas and routes pointer input,
/// the wheel, the back action and the keyboard and controller focus; after LateUpdate it lays out again and
/// draws every visible widget in hierarchy order through the backend (none headless), then the immediate-mode
/// labels. Steady frames allocate nothing.
///
/// With a window the UI keeps its drawing (Paint): one draw list per canvas and one for the focus ring, each
/// drawn again only when something on it changed, so a frame where nothing changed hands the renderer the
/// same lists as the last one.

#include <cstdint>
#include <memory>
#include <span>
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

    /// A kept draw list and the revision of its contents: the same list with the same revision holds the
    /// same drawing.
    struct Batch {
        const ImDrawList* list;
        std::uint64_t revision;
    };
    /// Brings the kept lists up to date with the last layout, drawing again only those whose canvas (or the
    /// ring) changed, and returns them in drawing order; they stay valid until the next call. `shared` and
    /// `fontTexture` are what the lists are made with; a different `context` (new fonts, a new atlas) draws
    /// everything again.
    std::span<const Batch> Paint(ImDrawListSharedData& shared, ImTextureID fontTexture,
                                 std::uint64_t context);
    /// Draws this frame's labels (Draw does it after the widgets; with Paint they go on the frame's own
    /// list).
    void DrawLabels(ImDrawList* list);
    /// How many kept lists Paint has drawn so far.
    std::uint64_t repaints() const { return repaints_; }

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

    // Draws nodes [first, end) of the last layout.
    void DrawNodes(ImDrawList* list, int first, int end);
    struct Kept {
        std::unique_ptr<ImDrawList> list;
        unsigned paint = 0;  // the canvas paint revision it shows; 0 for none
        std::uint64_t revision = 0;
    };
    std::vector<Kept> kept_;  // the canvases', in drawing order
    Kept ringList_;
    std::vector<Batch> batches_;
    ImDrawListSharedData* paintShared_ = nullptr;
    std::uint64_t paintContext_ = 0;
    glm::ivec2 paintScreen_{0, 0};
    const void* paintFonts_[2] = {nullptr, nullptr};
    UiFocus::Ring ring_;
    std::uint64_t repaints_ = 0;
    std::uint64_t revisions_ = 0;
};

}  // namespace engine
