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

    Text() { raycastTarget = false; }

    // ---- style; every setter tells the layout when the value changes
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { Set(fontSize_, size); }
    bool bold() const { return bold_; }
    void SetBold(bool bold) { Set(bold_, bold); }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { Set(alignment_, alignment); }
    /// Break lines at words to the rect's width; else lines run on.
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap) { Set(wrap_, wrap); }
    /// Shrink (or grow) to the largest whole size in [minSize, maxSize] that fits.
    bool bestFit() const { return bestFit_; }
    void SetBestFit(bool bestFit) { Set(bestFit_, bestFit); }
    float minSize() const { return minSize_; }
    void SetMinSize(float size) { Set(minSize_, size); }
    float maxSize() const { return maxSize_; }
    void SetMaxSize(float size) { Set(maxSize_, size); }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { Set(lineSpacing_, spacing); }

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) {
        if (text_ == text)
            return;
        text_.assign(text.data(), text.size());
        Touch();
    }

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
    template <class T>
    void Set(T& field, T value) {
        if (field == value)
            return;
        field = value;
        Touch();
    }

    float fontSize_ = 28.0f;
    bool bold_ = false;
    Alignment alignment_ = Alignment::MiddleCenter;
    bool wrap_ = true;
    bool bestFit_ = false;
    float minSize_ = 10.0f;
    float maxSize_ = 28.0f;
    float lineSpacing_ = 1.0f;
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
