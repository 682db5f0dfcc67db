#pragma once
/// Dear ImGui on the game window, used only as a drawing library: the UI module draws its retained widgets
/// into List() between BeginFrame() and EndFrame(), which renders them over the 3-D scene. Coordinates are
/// window units (the same as mouse positions, y down); fonts are rasterised for the screen's pixel density,
/// so pass sizes in window units to ImDrawList::AddText.
///
/// Fonts: DejaVu Sans regular and bold at 20, 28 and 44 px times the UI scale, with Basic Latin, Latin-1,
/// Cyrillic, General Punctuation (the em dash) and a few symbols (arrows, check, cross, play, euro, rouble).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ImDrawList;
struct ImDrawListSharedData;
struct ImFont;
union SDL_Event;

namespace engine {

class Window;

enum class FontWeight { Regular, Bold };

class UiDrawContext {
public:
    /// Sets up ImGui on the window's context; nullptr with `error` when the fonts cannot be loaded.
    static std::unique_ptr<UiDrawContext> Create(Window& window, std::string& error, float uiScale = 1.0f);
    ~UiDrawContext();
    UiDrawContext(const UiDrawContext&) = delete;
    UiDrawContext& operator=(const UiDrawContext&) = delete;

    /// The three designed sizes, in reference pixels (scaled by the UI scale).
    static constexpr float kSizes[3] = {20.0f, 28.0f, 44.0f};

    /// Re-rasterises the fonts when the scale (e.g. the canvas scale factor) changes by more than 5 %.
    void SetUiScale(float scale);
    float uiScale() const { return uiScale_; }

    void BeginFrame();
    /// The full-screen list drawn behind any ImGui window (the retained UI draws here).
    ImDrawList* List() const;
    /// A full-screen list drawn over everything else.
    ImDrawList* ForegroundList() const;
    /// The loaded font closest to `sizePx` (reference pixels, before the UI scale) of that weight.
    ImFont* Font(float sizePx, FontWeight weight = FontWeight::Regular) const;
    /// Draw size in window units for a font of `sizePx` reference pixels.
    float FontSize(float sizePx) const { return sizePx * uiScale_; }
    /// Draws `list` this frame, before ImGui's own lists and after the kept lists given before it. The same
    /// list given again with the same `revision` must hold the same drawing: it is drawn from the buffers it
    /// was uploaded to then. The list must live until EndFrame.
    void DrawKept(const ImDrawList& list, std::uint64_t revision) { kept_.emplace_back(&list, revision); }
    /// What lists drawn here are made with: ImGui's shared draw data and the font atlas's texture.
    ImDrawListSharedData& DrawListData() const;
    void* FontTexture() const;
    /// Changes whenever the fonts are rasterised again (every drawing with them is then out of date); never
    /// the same for two atlases of a run.
    std::uint64_t fontGeneration() const { return fontGeneration_; }
    /// Kept lists uploaded to the GPU so far.
    std::uint64_t uploads() const;
    /// Renders the frame's lists onto the currently bound target (the renderer's final image).
    void EndFrame();

    /// Passes an SDL event to ImGui (only for callers that want ImGui's own input handling).
    bool ProcessEvent(const SDL_Event& event);
    bool inFrame() const { return inFrame_; }

private:
    UiDrawContext() = default;
    bool LoadFonts(std::string& error);

    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    Window* window_ = nullptr;
    float uiScale_ = 1.0f;
    float pixelRatio_ = 1.0f;
    ImFont* fonts_[2][3] = {};
    bool inFrame_ = false;
    std::vector<std::pair<const ImDrawList*, std::uint64_t>> kept_;
    std::uint64_t fontGeneration_ = 0;
};

}  // namespace engine
