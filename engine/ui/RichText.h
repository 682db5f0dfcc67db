#pragma once
/// Rich-text tags of labels: <size=N>...</size> and <color=name|#rrggbb|#rrggbbaa>...</color>, nested. A tag
/// that is unknown, malformed, unclosed, or closes the wrong tag is plain text and is drawn as written.

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A stretch of the label's text (byte offsets into the original) drawn at one size and colour.
struct RichRun {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    float size = 0.0f;
    glm::vec4 colour{1.0f};
};

class RichText {
public:
    /// Splits `text` into runs; the sizes of <size> tags are scaled by `size` / `baseSize` (best fit shrinks
    /// them with the label). `out` is cleared first.
    static void Parse(std::string_view text, float size, glm::vec4 colour, std::vector<RichRun>& out,
                      float baseSize = 0.0f);
    /// A colour name (green = (0, 0.5, 0, 1), red, white, black, yellow, orange, ...) or #rrggbb / #rrggbbaa.
    static bool ParseColour(std::string_view text, glm::vec4& out);
    /// The text without its valid tags (what the player reads).
    static std::string Strip(std::string_view text);
};

}  // namespace engine
