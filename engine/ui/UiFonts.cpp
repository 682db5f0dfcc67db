#include "engine/ui/UiFonts.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#define STB_TRUETYPE_HEADER_ONLY
#include <stb/stb_truetype.h>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr float kAtlasPixels = 32.0f;  // metrics scale linearly with size, so one size serves them all
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Fonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    // Our own fonts: metrics alone for measuring, and an atlas only once something draws from it.
    std::unique_ptr<ImFont> measureRegular, measureBold;
    bool measured = false;
    std::unique_ptr<ImFontAtlas> own;
    ImFont* ownRegular = nullptr;
    ImFont* ownBold = nullptr;
    bool tried = false;
};

Fonts& F() {
    static Fonts f;
    return f;
}

void LoadOwn() {
    Fonts& f = F();
    if (f.tried)
        return;
    f.tried = true;
    std::error_code ec;
    if (!std::filesystem::exists(kRegular, ec)) {
        Log::Info("UI font missing: " + std::string(kRegular));
        return;
    }
    f.own = std::make_unique<ImFontAtlas>();
    // This atlas draws only where no renderer gave its fonts (tools, tests): the plainest raster serves.
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    f.ownRegular = f.own->AddFontFromFileTTF(kRegular, kAtlasPixels, &config, UiFonts::GlyphRanges());
    f.ownBold = std::filesystem::exists(kBold, ec)
                    ? f.own->AddFontFromFileTTF(kBold, kAtlasPixels, &config, UiFonts::GlyphRanges())
                    : f.ownRegular;
    if (!f.ownRegular || !f.own->Build()) {
        Log::Info("UI font atlas could not be built");
        f.own.reset();
        f.ownRegular = f.ownBold = nullptr;
    }
}

// A font that only measures: the same advances and ascent as the atlas builds for it at kAtlasPixels (a
// glyph's advance is its font units at the atlas's scale, a codepoint the font lacks advances as '?', a tab
// as four spaces), read from the font's tables without rasterising a glyph.
std::unique_ptr<ImFont> MeasureOnly(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> data(in ? static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)) : 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return nullptr;
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        return nullptr;
    const float scale = stbtt_ScaleForPixelHeight(&info, kAtlasPixels);
    auto font = std::make_unique<ImFont>();
    font->FontSize = kAtlasPixels;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->Ascent = std::floor(static_cast<float>(ascent) * scale + (ascent > 0 ? 1.0f : -1.0f));
    font->Descent = std::floor(static_cast<float>(descent) * scale + (descent > 0 ? 1.0f : -1.0f));
    const auto advance = [&](unsigned codepoint) {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        if (glyph == 0)
            return -1.0f;
        int width = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &width, &bearing);
        return std::max(scale * static_cast<float>(width), 0.0f);
    };
    int last = 0;
    for (const ImWchar* r = UiFonts::GlyphRanges(); r[0]; r += 2)
        last = std::max(last, static_cast<int>(r[1]));
    font->IndexAdvanceX.resize(last + 1);
    for (float& a : font->IndexAdvanceX) a = -1.0f;
    for (const ImWchar* r = UiFonts::GlyphRanges(); r[0]; r += 2)
        for (unsigned c = r[0]; c <= r[1]; ++c) font->IndexAdvanceX[static_cast<int>(c)] = advance(c);
    const float space = font->IndexAdvanceX[' '];
    font->FallbackAdvanceX = font->IndexAdvanceX['?'] >= 0.0f ? font->IndexAdvanceX['?'] : space;
    if (space >= 0.0f)
        font->IndexAdvanceX['\t'] = space * 4.0f;
    for (float& a : font->IndexAdvanceX)
        if (a < 0.0f)
            a = font->FallbackAdvanceX;
    return font;
}

void LoadMeasuring() {
    Fonts& f = F();
    if (f.measured)
        return;
    f.measured = true;
    std::error_code ec;
    f.measureRegular = MeasureOnly(kRegular);
    f.measureBold = std::filesystem::exists(kBold, ec) ? MeasureOnly(kBold) : nullptr;
    if (!f.measureRegular)
        Log::Info("UI font missing or unreadable: " + std::string(kRegular));
}

}  // namespace

const ImWchar* UiFonts::GlyphRanges() {
    static const ImWchar ranges[] = {
        0x0020, 0x00FF,  // Basic Latin and Latin-1
        0x0400, 0x052F,  // Cyrillic and its supplement
        0x2000, 0x206F,  // General Punctuation (the em dash, ellipsis, quotes)
        0x20A0, 0x20CF,  // currency signs
        0,
    };
    return ranges;
}

ImFont* UiFonts::Get(bool bold) {
    Fonts& f = F();
    if (f.regular)
        return bold && f.bold ? f.bold : f.regular;
    LoadMeasuring();
    return bold && f.measureBold ? f.measureBold.get() : f.measureRegular.get();
}

ImFont* UiFonts::ForDrawing(bool bold) {
    Fonts& f = F();
    if (f.regular)
        return bold && f.bold ? f.bold : f.regular;
    LoadOwn();
    return bold ? f.ownBold : f.ownRegular;
}

void UiFonts::Use(ImFont* regular, ImFont* bold) {
    F().regular = regular;
    F().bold = bold;
}

float UiFonts::Advance(ImFont* font, unsigned codepoint, float size) {
    if (!font)
        return size * 0.55f;
    return font->GetCharAdvance(static_cast<ImWchar>(codepoint)) * size / font->FontSize;
}

float UiFonts::AscentRatio(ImFont* font) {
    return font ? font->Ascent / font->FontSize : 0.8f;
}

void UiFonts::Reset() {
    Use(nullptr, nullptr);
}

}  // namespace engine
