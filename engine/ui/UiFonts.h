#pragma once
/// The fonts of UI text: the renderer's (when it has a window) or DejaVu Sans regular and bold of our own:
/// their metrics read straight from the font files, which serve layout headless, and an atlas only when
/// something draws with them. Glyphs: Latin, Cyrillic and General Punctuation.

#include <imgui.h>

namespace engine {

class UiFonts {
public:
    /// The font for measuring; nullptr only when no font could be read (metrics then estimate). Without the
    /// renderer's fonts it holds metrics alone (no glyph is rasterised headless): draw with ForDrawing.
    static ImFont* Get(bool bold);
    /// The font to draw with: the renderer's, or our own atlas (built the first time it is asked for), with
    /// the same metrics as Get.
    static ImFont* ForDrawing(bool bold);
    /// Uses the renderer's fonts from now on (their atlas is the one it uploads); nullptr goes back to our
    /// own.
    static void Use(ImFont* regular, ImFont* bold);
    /// Horizontal advance of one character at `size` pixels.
    static float Advance(ImFont* font, unsigned codepoint, float size);
    /// Top of the rendered line to the baseline, as a fraction of the size.
    static float AscentRatio(ImFont* font);
    /// The glyph ranges every atlas of the game needs (Latin, Cyrillic, General Punctuation).
    static const ImWchar* GlyphRanges();
    /// Forgets the fonts given with Use (tests).
    static void Reset();
};

}  // namespace engine
