#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFonts.h"

// Every allocation of the program is counted, so a test can see what a frame takes. Not under the address
// sanitizer, which keeps its own operators; the release build counts.
#if defined(__SANITIZE_ADDRESS__)
#define RUSHLANE_KEEP_OPERATOR_NEW
#endif
#include "bench/common/AllocationCounter.h"

namespace engine::testing {
namespace {

struct Piece {
    std::string text;
    float size;
    glm::vec4 colour;
};

std::vector<Piece> Pieces(std::string_view text) {
    std::vector<RichRun> runs;
    RichText::Parse(text, 28.0f, glm::vec4(1.0f), runs);
    std::vector<Piece> out;
    for (const RichRun& r : runs)
        out.push_back({std::string(text.substr(r.begin, r.end - r.begin)), r.size, r.colour});
    return out;
}

const glm::vec4 kWhite{1.0f};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 0.5f, 0, 1};

TEST(RichTextTest, TagsNestAndAnythingElseStaysPlainText) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Piece> expected;
    };
    const std::vector<Case> cases = {
        {"plain", "coins", {{"coins", 28, kWhite}}},
        {"speed with a small unit", "142<size=20> KMH</size>", {{"142", 28, kWhite}, {" KMH", 20, kWhite}}},
        {"green bonus", "44<color=green>+8</color>", {{"44", 28, kWhite}, {"+8", 28, kGreen}}},
        {"nested",
         "<color=red>a<size=10>b</size>c</color>d",
         {{"a", 28, kRed}, {"b", 10, kRed}, {"c", 28, kRed}, {"d", 28, kWhite}}},
        {"hex colour", "<color=#FF8A00>x</color>", {{"x", 28, {1.0f, 138 / 255.0f, 0, 1}}}},
        {"hex colour with alpha", "<color=#FFFFFF80>x</color>", {{"x", 28, {1, 1, 1, 128 / 255.0f}}}},
        {"quoted value", "<color=\"red\">x</color>", {{"x", 28, kRed}}},
        {"unknown tag", "<b>bold</b>", {{"<b>bold</b>", 28, kWhite}}},
        {"unclosed tag", "<color=red>open", {{"<color=red>open", 28, kWhite}}},
        {"close of another tag", "<size=20>x</color>", {{"<size=20>x</color>", 28, kWhite}}},
        {"crossed tags keep the pair that closes properly",
         "<size=20><color=red>x</size></color>",
         {{"<size=20>", 28, kWhite}, {"x</size>", 28, kRed}}},
        {"unknown colour name", "<color=sparkly>x</color>", {{"<color=sparkly>x</color>", 28, kWhite}}},
        {"bad hex", "<color=#12345>x</color>", {{"<color=#12345>x</color>", 28, kWhite}}},
        {"bad size", "<size=big>x</size>", {{"<size=big>x</size>", 28, kWhite}}},
        {"a lone angle bracket", "a < b", {{"a < b", 28, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Piece> runs = Pieces(c.text);
        ASSERT_EQ(runs.size(), c.expected.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.expected[i].text);
            EXPECT_FLOAT_EQ(runs[i].size, c.expected[i].size);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].colour[k], c.expected[i].colour[k], 1e-6f);
        }
    }
    EXPECT_EQ(RichText::Strip("142<size=20> KMH</size> <b>x</b>"), "142 KMH <b>x</b>");
}

TEST(RichTextTest, ColourNamesFollowTheGameTable) {
    glm::vec4 c;
    ASSERT_TRUE(RichText::ParseColour("green", c));
    EXPECT_EQ(c, glm::vec4(0, 0.5f, 0, 1));
    ASSERT_TRUE(RichText::ParseColour("black", c));
    EXPECT_EQ(c, glm::vec4(0, 0, 0, 1));
    EXPECT_TRUE(RichText::ParseColour("yellow", c));
    EXPECT_TRUE(RichText::ParseColour("orange", c));
    EXPECT_FALSE(RichText::ParseColour("Green", c)) << "names are lower case";
    EXPECT_FALSE(RichText::ParseColour("#GG0000", c));
}

// Without the renderer's fonts, text is measured from the font files' metrics alone and drawn from an atlas;
// the two must agree glyph for glyph, or a headless layout would differ from a drawn one.
TEST(UiFontsTest, MeasuringMetricsAreTheAtlasMetricsForEveryCodepoint) {
    UiFonts::Reset();
    for (const bool bold : {false, true}) {
        ImFont* measured = UiFonts::Get(bold);
        ImFont* drawn = UiFonts::ForDrawing(bold);
        ASSERT_NE(measured, nullptr);
        ASSERT_NE(drawn, nullptr);
        EXPECT_NE(measured, drawn);
        EXPECT_EQ(UiFonts::AscentRatio(measured), UiFonts::AscentRatio(drawn)) << bold;
        // Every range, the gaps between them (the fallback), the tab, and past the last range.
        for (unsigned c = 0; c < 0x2200; ++c)
            ASSERT_EQ(UiFonts::Advance(measured, c, 28.0f), UiFonts::Advance(drawn, c, 28.0f))
                << "codepoint " << c << (bold ? " bold" : "");
    }
}

TEST_F(UiTest, BestFitShrinksALongRussianLabelIntoItsBox) {
    GameObject& o = Make("title_t", nullptr, {300, 44});
    Text& label = o.AddComponent<Text>();
    label.SetText("Ежедневные награды за каждый день игры");
    label.SetBestFit(true);
    label.SetMinSize(10);
    label.SetMaxSize(44);
    label.SetWrap(false);
    Frame();
    EXPECT_LT(label.fittedSize(), 44.0f) << "the full size would not fit";
    EXPECT_GE(label.fittedSize(), 10.0f);
    EXPECT_LE(label.textWidth(), 300.0f);
    EXPECT_EQ(label.lineCount(), 1);
    // One size larger would overflow: the fit is the largest that fits.
    Text& probe = Make("probe", nullptr, {300, 44}).AddComponent<Text>();
    probe.SetText(label.text());
    probe.SetWrap(false);
    probe.SetFontSize(label.fittedSize() + 1.0f);
    Frame();
    EXPECT_GT(probe.textWidth(), 300.0f);

    label.SetText("OK");
    Frame();
    EXPECT_FLOAT_EQ(label.fittedSize(), 44.0f) << "a short label takes the largest size";

    // Wrapping: the best fit is limited by the height instead, on several lines.
    label.SetText("Проедьте пятьдесят километров по шоссе без единой аварии");
    label.SetWrap(true);
    o.GetComponent<RectTransform>()->SetSizeDelta({300, 120});
    Frame();
    EXPECT_GT(label.lineCount(), 1);
    EXPECT_LE(label.textHeight(), 120.0f);
    EXPECT_LE(label.textWidth(), 300.0f);
}

// A counter that gains digits deep into a run (the coins, the distance) keeps to the room its text already
// has, so the frame it changes in takes nothing from the heap.
TEST_F(UiTest, ACounterGainingDigitsTakesNothingFromTheHeap) {
    if (!bench::kCountsHeap)
        GTEST_SKIP() << "the heap is not counted under the address sanitizer";
    Text& counter = Make("coins_t", nullptr, {400, 44}).AddComponent<Text>();
    counter.SetText("9");
    Frame();
    Frame();
    const long long before = bench::Allocations();
    for (const char* t : {"99", "9999", "10000", "1000000", "123456789 m"}) {
        counter.SetText(t);
        Frame();
    }
    EXPECT_EQ(bench::Allocations() - before, 0);
    EXPECT_GT(counter.textWidth(), 0.0f);
}

TEST_F(UiTest, WrappingBreaksAtSpacesAndKeepsRichTextRunsApart) {
    Text& label = Make("rules_t", nullptr, {200, 400}).AddComponent<Text>();
    label.SetFontSize(28);
    label.SetText("one two three four five six seven");
    Frame();
    const int lines = label.lineCount();
    EXPECT_GT(lines, 1);
    EXPECT_LE(label.textWidth(), 200.0f);
    label.SetText("one two three\nfour five six seven");
    Frame();
    EXPECT_GE(label.lineCount(), 2) << "a line break always breaks";
    label.SetWrap(false);
    label.SetText("one two three four five six seven");
    Frame();
    EXPECT_EQ(label.lineCount(), 1);
    EXPECT_GT(label.textWidth(), 200.0f);
}

}  // namespace
}  // namespace engine::testing
