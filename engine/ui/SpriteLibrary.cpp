/*
 * Owns the sprites in one process-wide map and hands out pointers to them by name. Get, Has, Add
 * and Names fill in the built-in recipes on first use; Get then looks in the map, next for a PNG
 * file, and falls back to "solid". Pictures keep their pixels in memory, and TextureOf turns them
 * into a texture through the maker once one is set. Reset destroys the sprites, so pointers taken
 * earlier must not be used after it.
 */
#include "engine/ui/SpriteLibrary.h"

#include <stb_image.h>

#include <map>
#include <memory>

#include "engine/platform/Log.h"
#include "engine/ui/VectorIcons.h"

namespace engine {

namespace {

glm::vec4 Hex(unsigned rgb, float alpha = 1.0f) {
    // Takes 0xRRGGBB apart one byte at a time: 0xFF8000 gives 1, about 0.5 and 0.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

struct Library {
    // The transparent std::less<> lets a string_view be looked up without building a std::string.
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
    std::filesystem::path assetDir;
    SpriteLibrary::TextureMaker maker;
    bool builtIn = false;
};

Library& L() {
    static Library l;
    return l;
}

Sprite Recipe(std::string name, Sprite::Kind kind, glm::vec4 fill, float radius = 0.0f) {
    Sprite s;
    s.name = std::move(name);
    s.kind = kind;
    s.fill = fill;
    s.radius = radius;
    return s;
}

void AddBuiltIns() {
    Library& l = L();
    if (l.builtIn)
        return;
    // Cleared only by Reset, so the recipes are built once between resets.
    l.builtIn = true;
    auto put = [&](Sprite s) {
        std::string n = s.name;
        l.sprites[n] = std::make_unique<Sprite>(std::move(s));
    };
    put(Recipe("solid", Sprite::Kind::Solid, glm::vec4(1.0f)));
    // Menu panels: dark translucent navy, 18 px corners, 2 px faint inner border, soft drop shadow.
    Sprite panel = Recipe("panel", Sprite::Kind::Panel, Hex(0x101828, 0.85f), 18.0f);
    panel.border = 2.0f;
    // 0x1A is 26, so the border's alpha is about 0.1.
    panel.borderColour = Hex(0xFFFFFF, 0x1A / 255.0f);
    panel.shadow = 14.0f;
    put(panel);
    Sprite cell = Recipe("cell", Sprite::Kind::Panel, glm::vec4(1.0f), 12.0f);
    cell.shadow = 6.0f;
    put(cell);
    put(Recipe("rounded", Sprite::Kind::Solid, glm::vec4(1.0f), 18.0f));
    Sprite pill = Recipe("pill", Sprite::Kind::Pill, glm::vec4(1.0f));
    pill.shadow = 6.0f;
    put(pill);
    put(Recipe("circle", Sprite::Kind::Circle, glm::vec4(1.0f)));
    auto gradient = [&](const char* name, glm::vec4 from, glm::vec4 to, bool vertical, float radius) {
        Sprite g = Recipe(name, Sprite::Kind::Gradient, from, radius);
        g.fillTo = to;
        g.vertical = vertical;
        put(g);
    };
    gradient("gradient_white", glm::vec4(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), true, 0.0f);
    gradient("gradient_dark", Hex(0x101828, 0.0f), Hex(0x101828, 0.9f), true, 0.0f);
    // The button fills: deep enough that a white bold label reads at 3 : 1 or better from end to end.
    gradient("gradient_orange", Hex(0xE36C00), Hex(0xCC5A00), true, 18.0f);
    gradient("gradient_green", Hex(0x1E9E5A), Hex(0x178A4C), true, 18.0f);
    gradient("gradient_red", Hex(0xDC3A40), Hex(0xC42B31), true, 18.0f);
    for (std::string_view icon : VectorIcons::Names()) {
        Sprite s = Recipe("icon_" + std::string(icon), Sprite::Kind::Icon, glm::vec4(1.0f));
        s.icon = VectorIcons::Find(icon);
        s.nativeSize = {1.0f, 1.0f};
        put(s);
    }
}

}  // namespace

const Sprite* SpriteLibrary::Get(std::string_view name) {
    AddBuiltIns();
    Library& l = L();
    if (auto it = l.sprites.find(name); it != l.sprites.end())
        return it->second.get();
    if (!l.assetDir.empty()) {
        // Reached only when the map has no such name, so a registered sprite wins over a file. A
        // loaded file is registered by LoadPng and found in the map next time.
        const auto file = l.assetDir / "sprites" / (std::string(name) + ".png");
        // The error_code overload makes a failed file check count as absent instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(file, ec) && LoadPng(std::string(name), file))
            return l.sprites.find(name)->second.get();
    }
    Log::InfoOnce("sprite:" + std::string(name), "Missing sprite " + std::string(name));
    // Sprites can be replaced but not removed one by one, so "solid" is present once AddBuiltIns
    // has run.
    return l.sprites.find("solid")->second.get();
}

bool SpriteLibrary::Has(std::string_view name) {
    AddBuiltIns();
    Library& l = L();
    if (l.sprites.find(name) != l.sprites.end())
        return true;
    // The file is only looked for, not decoded or registered.
    std::error_code ec;
    return !l.assetDir.empty() &&
           std::filesystem::exists(l.assetDir / "sprites" / (std::string(name) + ".png"), ec);
}

Sprite& SpriteLibrary::Add(Sprite sprite) {
    // The built-ins must go in first. Filled in later, they would overwrite a game sprite of the
    // same name and destroy the object that images point to.
    AddBuiltIns();
    std::string name = sprite.name;
    auto& slot = L().sprites[name];
    // Replacing keeps the object, so images that hold the old pointer show the new recipe.
    if (slot)
        *slot = std::move(sprite);
    else
        slot = std::make_unique<Sprite>(std::move(sprite));
    return *slot;
}

bool SpriteLibrary::LoadPng(std::string name, const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which is why w * h * 4
    // bytes are copied below: 64 x 32 gives 8192.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Info("Error Load Sprite " + file.string());
        return false;
    }
    Sprite s;
    s.name = std::move(name);
    s.kind = Sprite::Kind::Picture;
    s.width = w;
    s.height = h;
    s.nativeSize = {static_cast<float>(w), static_cast<float>(h)};
    s.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    Add(std::move(s));
    return true;
}

void SpriteLibrary::SetAssetDir(const std::filesystem::path& dir) {
    L().assetDir = dir;
}

void SpriteLibrary::SetTextureMaker(TextureMaker maker) {
    Library& l = L();
    l.maker = std::move(maker);
    // Handles are dropped here without being freed. The pixels stay, so TextureOf can make new
    // ones.
    for (const auto& [name, sprite] : l.sprites) sprite->texture = nullptr;
}

ImTextureID SpriteLibrary::TextureOf(const Sprite& sprite) {
    // Without a maker the result stays null and the next call tries again. The texture field is
    // mutable, so a const sprite can cache it.
    if (!sprite.texture && L().maker && !sprite.pixels.empty())
        sprite.texture = L().maker(sprite.width, sprite.height, sprite.pixels.data());
    return sprite.texture;
}

void SpriteLibrary::Names(std::vector<std::string>& out) {
    AddBuiltIns();
    // Appends in name order without clearing the list. PNG files not loaded yet are not in it.
    for (const auto& [name, sprite] : L().sprites) out.push_back(name);
}

void SpriteLibrary::Reset() {
    Library& l = L();
    // The asset directory is kept, so PNG sprites can be found again afterwards.
    l.sprites.clear();
    l.builtIn = false;
    l.maker = nullptr;
}

}  // namespace engine
