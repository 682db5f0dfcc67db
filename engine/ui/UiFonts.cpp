#include "engine/ui/UiFonts.h"

#include <filesystem>
#include <memory>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr float kAtlasPixels = 32.0f;  // metrics scale linearly with size, so one size serves them all
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Fonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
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
    // This atlas only measures text (nothing draws from it): a glyph's advance does not depend on how finely
    // it is rasterised, so the plainest raster serves and costs a third of the default.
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
