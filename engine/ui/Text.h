#pragma once
/// A label: rich text in DejaVu Sans at a size, aligned in its rect, wrapping at words or kept on its lines,
/// and optionally shrunk to the largest size that fits ("best fit"), so a long Russian label still fits its
/// box. Text labels do not take touches unless raycastTarget is set.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

class Text : public Graphic {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    float fontSize = 28.0f;
    bool bold = false;
    Alignment alignment = Alignment::MiddleCenter;
    bool wrap = true;      ///< break lines at words to the rect's width; else lines run on
    bool bestFit = false;  ///< shrink (or grow) to the largest whole size in [minSize, maxSize] that fits
    float minSize = 10.0f;
    float maxSize = 28.0f;
    float lineSpacing = 1.0f;

    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

    /// Lays the text out in `rect` (local units); repeated calls with nothing changed cost a comparison.
    void Layout(const UiRect& rect);
    /// The size used by the last layout (fontSize, or the best-fit size).
    float fittedSize() const { return fittedSize_; }
    /// Width and height of the laid-out text, as of the last layout.
    float textWidth() const { return textWidth_; }
    float textHeight() const { return textHeight_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }

    void Draw(UiPainter& painter, const UiRect& rect, float alpha) override;

private:
    struct Glyph {
        std::uint32_t begin, end;
        std::uint32_t run;
        float advance;
        unsigned codepoint;
    };
    struct Line {
        std::uint32_t first, last;  // glyphs [first, last)
        float width, height;
    };
    struct Segment {
        std::uint32_t begin, end;
        glm::vec2 topLeft;
        float size;
        glm::vec4 colour;  // r < 0: the label's own colour
    };
    bool Measure(float size, const UiRect& rect);

    std::string text_;
    // Layout cache: the inputs of the last layout and its results (lists keep their storage).
    std::string laidText_;
    float laidKey_[9] = {};
    bool laidOnce_ = false;
    float fittedSize_ = 0.0f, textWidth_ = 0.0f, textHeight_ = 0.0f;
    std::vector<RichRun> runs_;
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
    std::vector<Segment> segments_;
};

}  // namespace engine
