/*
 * Splits label text into runs that share one size and colour. FindTags scans for tags with ReadTag
 * and keeps those that pair up; Parse then walks them in text order, with one stack for sizes and
 * one for colours. As just paired tags reach Parse, its pops stay balanced and the base style
 * remains at the bottom of both stacks. Strip reuses Parse and joins the runs.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cstring>

namespace engine {

namespace {

enum class TagKind : std::uint8_t { OpenSize, OpenColour, CloseSize, CloseColour };

struct Tag {
    std::uint32_t pos;
    std::uint32_t length;
    TagKind kind;
    bool valid;
    float size;
    glm::vec4 colour;
};

bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// Reads one tag at the start of `s` (which begins with '<'); false when it is not a well-formed tag of ours.
bool ReadTag(std::string_view s, Tag& tag) {
    // The first '>' ends the tag, wherever it is; if the text up to it is not one of the known
    // forms, the '<' counts as plain text.
    const size_t close = s.find('>');
    if (close == std::string_view::npos)
        return false;
    const std::string_view body = s.substr(1, close - 1);
    tag.length = static_cast<std::uint32_t>(close + 1);
    if (body == "/size") {
        tag.kind = TagKind::CloseSize;
        return true;
    }
    if (body == "/color") {
        tag.kind = TagKind::CloseColour;
        return true;
    }
    auto value = [&](std::string_view prefix) {
        std::string_view v = body.substr(prefix.size());
        // Quotes are dropped only as a matching pair; the length check keeps a lone quote from
        // counting as both ends.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    };
    if (StartsWith(body, "size=")) {
        const std::string_view v = value("size=");
        float n = 0.0f;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The number has to use up the whole value, so "20px" is refused, as are zero and negative
        // sizes.
        if (ec != std::errc() || p != v.data() + v.size() || n <= 0.0f)
            return false;
        tag.kind = TagKind::OpenSize;
        tag.size = n;
        return true;
    }
    if (StartsWith(body, "color=")) {
        if (!RichText::ParseColour(value("color="), tag.colour))
            return false;
        tag.kind = TagKind::OpenColour;
        return true;
    }
    return false;
}

// Finds the tags and marks those that pair up properly; the scratch lists keep their storage between calls.
void FindTags(std::string_view text, std::vector<Tag>& tags, std::vector<size_t>& stack) {
    tags.clear();
    stack.clear();
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        Tag t{static_cast<std::uint32_t>(i), 0, TagKind::OpenSize, false, 0.0f, glm::vec4(1.0f)};
        if (!ReadTag(text.substr(i), t))
            continue;
        const bool opens = t.kind == TagKind::OpenSize || t.kind == TagKind::OpenColour;
        tags.push_back(t);
        if (opens) {
            // Indices are stored rather than pointers, because tags may reallocate as it grows.
            stack.push_back(tags.size() - 1);
            continue;
        }
        const TagKind wants = t.kind == TagKind::CloseSize ? TagKind::OpenSize : TagKind::OpenColour;
        // A closer pairs only with the innermost open tag. In "<size=20><color=red>a</size>" the
        // colour is on top, so </size> matches nothing, the stack stays as it is and the three
        // tags are drawn as text.
        if (!stack.empty() && tags[stack.back()].kind == wants) {
            tags[stack.back()].valid = true;
            tags.back().valid = true;
            stack.pop_back();
        }
        i += t.length - 1;
    }
    // Erasing has to wait until the scan is over, since the stack refers to tags by index.
    std::erase_if(tags, [](const Tag& t) { return !t.valid; });
}

glm::vec4 Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

// Names are matched exactly, in lower case. On failure out is left untouched.
bool RichText::ParseColour(std::string_view text, glm::vec4& out) {
    if (!text.empty() && text[0] == '#') {
        const std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8)
            return false;
        unsigned value = 0;
        auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc() || p != hex.data() + hex.size())
            return false;
        if (hex.size() == 6) {
            out = Hex(value);
        } else {
            // With eight digits the lowest byte is alpha: #ff000080 shifts down to ff0000, which
            // is red, and 0x80 gives an alpha of 128 / 255, about 0.5.
            out = Hex(value >> 8);
            out.a = static_cast<float>(value & 0xFF) / 255.0f;
        }
        return true;
    }
    struct Named {
        const char* name;
        glm::vec4 colour;
    };
    static const Named names[] = {
        {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
        {"orange", Hex(0xFFA500)},
        {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
        {"aqua", {0.0f, 1.0f, 1.0f, 1.0f}},
        {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
        {"grey", Hex(0x808080)},
        {"gray", Hex(0x808080)},
        {"lime", {0.0f, 1.0f, 0.0f, 1.0f}},
        {"brown", Hex(0xA52A2A)},
        {"purple", Hex(0x800080)},
        {"navy", Hex(0x000080)},
        {"silver", Hex(0xC0C0C0)},
        {"teal", Hex(0x008080)},
        {"maroon", Hex(0x800000)},
        {"olive", Hex(0x808000)},
    };
    for (const Named& n : names)
        if (text == n.name) {
            out = n.colour;
            return true;
        }
    return false;
}

void RichText::Parse(std::string_view text, float size, glm::vec4 colour, std::vector<RichRun>& out,
                     float baseSize) {
    // The scratch lists keep their storage between calls, one set per thread, so each call has to
    // reset them before use.
    thread_local std::vector<Tag> tags;
    thread_local std::vector<size_t> stack;
    thread_local std::vector<float> sizes;
    thread_local std::vector<glm::vec4> colours;
    out.clear();
    FindTags(text, tags, stack);
    // A label shrunk from 60 to 30 has ratio 0.5, so <size=40> is drawn at 20. Without a base
    // size, tag sizes are taken as written.
    const float ratio = baseSize > 0.0f ? size / baseSize : 1.0f;
    sizes.assign(1, size);
    colours.assign(1, colour);
    std::uint32_t at = 0;
    auto emit = [&](std::uint32_t end) {
        if (end > at)
            out.push_back({at, end, sizes.back(), colours.back()});
    };
    for (const Tag& t : tags) {
        // The text before a tag is emitted before the stacks change, because emit reads the style
        // from their tops. For "a<color=red>b</color>" the runs are 0 to 1 and 12 to 13; the empty
        // stretch at the end gives none.
        emit(t.pos);
        switch (t.kind) {
            case TagKind::OpenSize:
                sizes.push_back(t.size * ratio);
                break;
            case TagKind::OpenColour:
                colours.push_back(t.colour);
                break;
            case TagKind::CloseSize:
                sizes.pop_back();
                break;
            case TagKind::CloseColour:
                colours.pop_back();
                break;
        }
        at = t.pos + t.length;
    }
    emit(static_cast<std::uint32_t>(text.size()));
}

std::string RichText::Strip(std::string_view text) {
    std::vector<RichRun> runs;
    // Size and colour do not matter here; only the byte ranges are used.
    Parse(text, 1.0f, glm::vec4(1.0f), runs);
    std::string out;
    for (const RichRun& r : runs) out.append(text.substr(r.begin, r.end - r.begin));
    return out;
}

}  // namespace engine
