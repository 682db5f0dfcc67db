/*
 * Breaks rich text into lines and places it in a rectangle, then draws it run by run. Layout
 * compares its inputs with those of the last call and returns early when they match; otherwise it
 * picks a size, runs Measure and builds the segments that Draw paints. Measure fills the runs,
 * glyphs and lines for one size and tells whether they fit, so best fit can call it repeatedly.
 * Offsets are bytes into text_, so segments are valid only for the text they were laid out from.
 */
#include "engine/ui/Text.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/UiFonts.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {
// A negative red marks a run without a colour of its own. Draw swaps in the label's colour, so
// recolouring a label needs no new layout.
const glm::vec4 kOwnColour{-1.0f};
// Room every text keeps from its first measure, so a counter that gains a digit deep into a run (the coins,
// the distance) does not take the heap in a steady frame.
constexpr std::size_t kKeptGlyphs = 32;
constexpr std::size_t kKeptLines = 4;
}  // namespace

bool Text::Measure(float size, const UiRect& rect) {
    ImFont* font = UiFonts::Get(bold_);
    RichText::Parse(text_, size, kOwnColour, runs_, fontSize_);
    glyphs_.clear();
    lines_.clear();
    glyphs_.reserve(kKeptGlyphs);
    lines_.reserve(kKeptLines);
    const char* base = text_.data();
    for (std::uint32_t r = 0; r < runs_.size(); ++r) {
        const RichRun& run = runs_[r];
        const char* s = base + run.begin;
        const char* e = base + run.end;
        while (s < e) {
            unsigned c = 0;
            const int n = ImTextCharFromUtf8(&c, s, e);
            if (n <= 0)
                break;
            const auto at = static_cast<std::uint32_t>(s - base);
            // A line break stays in the list as a glyph of no width, so the line pass below can
            // see it.
            const float adv = c == '\n' ? 0.0f : UiFonts::Advance(font, c, run.size);
            glyphs_.push_back({at, at + static_cast<std::uint32_t>(n), r, adv, c});
            s += n;
        }
    }
    const float width = rect.size().x;
    auto endLine = [&](std::uint32_t first, std::uint32_t last) {
        float w = 0.0f, h = 0.0f, trailing = 0.0f;
        for (std::uint32_t i = first; i < last; ++i) {
            w += glyphs_[i].advance;
            // Spaces at the end do not count towards the width, or centred and right-aligned lines
            // would sit too far left. Advances 10, 10 and a space of 5 give 20.
            trailing = glyphs_[i].codepoint == ' ' ? trailing + glyphs_[i].advance : 0.0f;
            h = std::max(h, runs_[glyphs_[i].run].size);
        }
        // A line without glyphs takes the label's size as its height, so blank lines keep their
        // room.
        lines_.push_back({first, last, w - trailing, h > 0.0f ? h : size});
    };
    std::uint32_t start = 0;
    std::int64_t lastSpace = -1;
    float x = 0.0f;
    const auto count = static_cast<std::uint32_t>(glyphs_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const Glyph& g = glyphs_[i];
        if (g.codepoint == '\n') {
            endLine(start, i);
            start = i + 1;
            x = 0.0f;
            lastSpace = -1;
            continue;
        }
        // Spaces may hang over the edge and do not start a wrap. With i > start a line keeps at
        // least one glyph, even in a box narrower than that glyph.
        if (wrap_ && i > start && x + g.advance > width + 1e-3f && g.codepoint != ' ') {
            if (lastSpace >= static_cast<std::int64_t>(start)) {
                // Breaks at the last space and drops it. With width 50 and 10 per glyph, "aaa bbb"
                // overflows at glyph 5: the line is glyphs 0 to 2 and the next starts at 4.
                const auto space = static_cast<std::uint32_t>(lastSpace);
                endLine(start, space);
                start = space + 1;
            } else {
                // No space on this line, so the word itself is split before this glyph.
                endLine(start, i);
                start = i;
            }
            x = 0.0f;
            // Glyphs carried over from the broken word already take up room on the new line.
            for (std::uint32_t k = start; k < i; ++k) x += glyphs_[k].advance;
            lastSpace = -1;
        }
        if (g.codepoint == ' ')
            lastSpace = i;
        x += g.advance;
    }
    // Runs for empty text too, which therefore has one line.
    endLine(start, count);

    textWidth_ = 0.0f;
    textHeight_ = 0.0f;
    for (const Line& l : lines_) {
        textWidth_ = std::max(textWidth_, l.width);
        textHeight_ += l.height * lineSpacing_;
    }
    return textHeight_ <= rect.size().y + 1e-3f && (wrap_ || textWidth_ <= width + 1e-3f);
}

void Text::Layout(const UiRect& rect) {
    // Whatever changes the placing must be in this key or in the text. The flags share one number:
    // bold with best fit is 1 + 4 = 5.
    const float key[9] = {
        rect.min.x,
        rect.min.y,
        rect.max.x,
        rect.max.y,
        fontSize_,
        static_cast<float>(bold_) + 2.0f * static_cast<float>(wrap_) + 4.0f * static_cast<float>(bestFit_),
        minSize_ * 1000.0f + maxSize_,
        lineSpacing_,
        static_cast<float>(alignment_)};
    if (laidOnce_ && text_ == laidText_ && std::equal(key, key + 9, laidKey_))
        return;
    laidOnce_ = true;
    laidText_.assign(text_);
    std::copy(key, key + 9, laidKey_);

    float size = fontSize_;
    if (bestFit_) {
        // The largest whole size that fits, found by halving the range.
        int lo = static_cast<int>(std::ceil(std::min(minSize_, maxSize_)));
        int hi = static_cast<int>(std::floor(std::max(minSize_, maxSize_)));
        // Stays at the smallest size when nothing fits.
        int best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Measure(static_cast<float>(mid), rect)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    // The last size tried may be one that failed, so the lists are filled again for the chosen
    // one.
    Measure(size, rect);
    fittedSize_ = size;

    ImFont* font = UiFonts::Get(bold_);
    const float ascent = UiFonts::AscentRatio(font);
    const int a = static_cast<int>(alignment_);
    // Relies on the enum's order, three columns by three rows: MiddleRight is 5, giving 1 across
    // and 0.5 down.
    const float hAlign = static_cast<float>(a % 3) * 0.5f;
    const float vAlign = static_cast<float>(a / 3) * 0.5f;
    const glm::vec2 box = rect.size();
    segments_.clear();
    // Local y grows upwards, so lines start near max.y and move down.
    float top = rect.max.y - (box.y - textHeight_) * vAlign;
    for (const Line& l : lines_) {
        float x = rect.min.x + (box.x - l.width) * hAlign;
        for (std::uint32_t i = l.first; i < l.last;) {
            const std::uint32_t run = glyphs_[i].run;
            const float s = runs_[run].size;
            std::uint32_t j = i;
            float w = 0.0f;
            while (j < l.last && glyphs_[j].run == run) w += glyphs_[j++].advance;
            // Smaller runs sit on the line's baseline.
            const float drop = (l.height - s) * ascent;
            segments_.push_back(
                {glyphs_[i].begin, glyphs_[j - 1].end, {x, top - drop}, s, runs_[run].colour});
            x += w;
            i = j;
        }
        top -= l.height * lineSpacing_;
    }
}

void Text::Draw(UiPainter& p, const UiRect& rect, float alpha) {
    Layout(rect);
    ImFont* font = UiFonts::ForDrawing(bold_);
    const glm::vec4 own = DrawColour(alpha);
    for (const Segment& s : segments_) {
        // A run with its own colour takes the state tint and the label's alpha, but not the
        // label's red, green and blue.
        glm::vec4 c = s.colour.r < 0.0f ? own : s.colour * stateTint();
        if (s.colour.r >= 0.0f)
            c.a *= alpha * color().a;
        p.Text(font, s.size, s.topLeft, c, std::string_view(text_).substr(s.begin, s.end - s.begin));
    }
}

}  // namespace engine
