// A label's pop: enlarged when its text changes, settled after the pop time, faded over the fade time, held
// while the game is paused, and left alone when the text is cleared.

#include "engine/ui/Text.h"
#include "game/race/TextPop.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

TEST_F(RaceTest, ALabelPopsWhenItsTextChangesAndFadesOverItsTime) {
    engine::GameObject& o = engine::GameObject::Create("timer_t");
    engine::Text& text = o.AddComponent<engine::Text>();
    TextPop& pop = o.AddComponent<TextPop>();
    pop.popScale = 2.0f;
    pop.popSeconds = 0.25f;
    pop.fadeSeconds = 1.0f;
    pop.fadeTo = 0.2f;
    Frames(2);
    EXPECT_EQ(o.transform().localScale().x, 1.0f);

    text.SetText("3");
    Frames(1);
    EXPECT_GT(o.transform().localScale().x, 1.8f);
    EXPECT_GT(text.color().a, 0.99f);
    Seconds(0.3f);
    EXPECT_EQ(o.transform().localScale().x, 1.0f);
    const float midway = text.color().a;
    EXPECT_LT(midway, 1.0f);
    EXPECT_GT(midway, 0.2f);

    engine::Time::timeScale = 0.0f;  // paused: the pose holds
    Frames(60);
    EXPECT_EQ(text.color().a, midway);
    engine::Time::timeScale = 1.0f;
    Seconds(1.0f);
    EXPECT_NEAR(text.color().a, 0.2f, 1e-5f);

    text.SetText("2");  // the next digit pops and shows again
    Frames(1);
    EXPECT_GT(o.transform().localScale().x, 1.8f);
    EXPECT_GT(text.color().a, 0.99f);

    text.SetText("");
    Seconds(0.5f);
    EXPECT_EQ(o.transform().localScale().x, 1.0f);
}

// The countdown's panel wakes with "3" already written: that first digit pops and shows as well.
TEST_F(RaceTest, ALabelThatWakesWithItsTextPopsAtOnce) {
    engine::GameObject& panel = engine::GameObject::Create("start_panel");
    panel.SetActive(false);
    engine::GameObject& o = engine::GameObject::Create("timer_t", &panel.transform());
    engine::Text& text = o.AddComponent<engine::Text>();
    text.SetText("3");
    TextPop& pop = o.AddComponent<TextPop>();
    pop.fadeSeconds = 1.0f;
    Frames(5);
    panel.SetActive(true);
    Frames(1);
    EXPECT_GT(o.transform().localScale().x, 1.4f);
    EXPECT_GT(text.color().a, 0.99f);
}

}  // namespace
}  // namespace game::testing
