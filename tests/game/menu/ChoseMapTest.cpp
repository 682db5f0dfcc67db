// The map choice in the built menu: the card strip, prices against the wallet, buying and starting a map.

#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Scrollbar.h"
#include "game/core/GlobalEvent.h"
#include "game/menu/ChoseMap.h"

namespace game::testing {
namespace {

// Journals what the menu raises on the bus, so a test can check both the values and how often they
// came.
struct Events {
    std::vector<Scene> loads;
    std::vector<int> bought;
    int coinChanges = 0;
    void LoadScene(Scene s) { loads.push_back(s); }
    void BuyMap(int m) { bought.push_back(m); }
    void NewCoint() { ++coinChanges; }
};

class ChoseMapTest : public MenuSceneTest {
protected:
    void SetUp() override {
        // The base fixture prepares the save first; the field set after it would otherwise be at
        // risk of being overwritten.
        MenuSceneTest::SetUp();
        Save::save.rules = true;
        GlobalEvent::loadScene.Bind<&Events::LoadScene>(&events);
        GlobalEvent::buyMap.Bind<&Events::BuyMap>(&events);
        GlobalEvent::newCoint.Bind<&Events::NewCoint>(&events);
    }
    void TearDown() override {
        // The bindings point into the events member, so they go before the base class takes down
        // the scene.
        GlobalEvent::loadScene.Unbind<&Events::LoadScene>(&events);
        GlobalEvent::buyMap.Unbind<&Events::BuyMap>(&events);
        GlobalEvent::newCoint.Unbind<&Events::NewCoint>(&events);
        MenuSceneTest::TearDown();
    }
    // Dereferences the component without a check, so the menu must be open before this is called.
    ChoseMap& Chose() { return *Object("choseMap_panel").GetComponent<ChoseMap>(); }
    std::vector<std::string> CardOrder() {
        std::vector<std::string> names;
        // Later siblings are drawn over earlier ones, so the last name in the result is the card
        // in front.
        for (engine::Transform* t : Object("Canvas/choseMap_panel/strip/content").transform().children())
            names.push_back(t->gameObject().name());
        return names;
    }
    Events events;
};

TEST_F(ChoseMapTest, OpeningShowsTheLastStartedMapInFrontAndMovesTheStripToIt) {
    struct Case {
        int map;
        std::vector<std::string> order;
    };
    // Cards left of the chosen one come in rising order, then those to its right in falling order,
    // then the chosen one. For map 1 that gives 0, then 3 and 2, then 1, so on either side the
    // nearer card covers the farther.
    const Case cases[] = {
        {0, {"map_3", "map_2", "map_1", "map_0"}},
        {1, {"map_0", "map_3", "map_2", "map_1"}},
        {2, {"map_0", "map_1", "map_3", "map_2"}},
        {3, {"map_0", "map_1", "map_2", "map_3"}},
    };
    OpenMenu();
    auto* menu = Object("Canvas").GetComponent<MenuPanel>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // Back to the built order before each opening.
        for (int i = 0; i < 4; ++i) Object("map_" + std::to_string(i)).transform().SetAsLastSibling();
        Save::save.choseMap = c.map;
        // With every map owned, only the position of the cards differs between the cases.
        Save::save.buyMap = {true, true, true, true};
        menu->OpenMap();
        EXPECT_EQ(CardOrder(), c.order);
        EXPECT_EQ(Chose().shownMap(), c.map);
        EXPECT_EQ(Visible("prevMap_button"), c.map != 0);
        EXPECT_EQ(Visible("nextMap_button"), c.map != 3);
        Seconds(1.5f);
        auto* bar = Object("Canvas/choseMap_panel/scrollbar").GetComponent<engine::Scrollbar>();
        // Each card is a quarter of the bar's value, so the last map rests at 0.75 and not at 1.
        EXPECT_NEAR(bar->value(), c.map * 0.25f, 1e-3f);
        const glm::vec4 front =
            Object("map_" + std::to_string(c.map)).GetComponent<engine::Graphic>()->color();
        EXPECT_EQ(front, glm::vec4(1.0f));
        // Picks a card that is never the front one: card 3 for map 0, otherwise card 0.
        const int other = c.map == 0 ? 3 : 0;
        auto* far = Object("map_" + std::to_string(other)).GetComponent<engine::Graphic>();
        EXPECT_NEAR(far->color().r, 30.0f / 255.0f, 1e-6f);
        // A card loses 0.2 of its scale per step from the front: with map 2 in front, card 0 is
        // two steps away and shows at 0.6.
        EXPECT_NEAR(far->transform().localScale().x, 1.0f - 0.2f * std::abs(other - c.map), 1e-3f);
        Seconds(0.6f);
        EXPECT_FALSE(Chose().moving());  // still 2 s after opening
        // Closing the panel makes the next case go through a full opening again.
        menu->OpenMain();
    }
}

TEST_F(ChoseMapTest, PricesAgainstTheWalletAndBuying) {
    // One coin short of the cheapest map, so all three prices must show red with the buy control
    // disabled.
    Save::save.coint = 29999;
    OpenMenu();
    Click("open_map");
    EXPECT_TRUE(Visible("chose_button"));  // map 0 is owned and free
    EXPECT_FALSE(Visible("Canvas/choseMap_panel/buy_button"));

    const int prices[] = {30000, 80000, 150000};
    for (int m = 1; m <= 3; ++m) {
        Click("nextMap_button");
        EXPECT_EQ(TextOf("Canvas/choseMap_panel/buy_button/price_t"), std::to_string(prices[m - 1]));
        EXPECT_TRUE(Visible("Canvas/choseMap_panel/buy_button"));
        EXPECT_FALSE(Visible("chose_button"));
        EXPECT_EQ(Object("Canvas/choseMap_panel/buy_button/price_t").GetComponent<engine::Text>()->color(),
                  glm::vec4(1, 0, 0, 1));
        EXPECT_FALSE(
            Object("Canvas/choseMap_panel/buy_button").GetComponent<engine::Button>()->IsInteractable());
    }
    // Two steps back from map 3 bring map 1 to the front.
    Click("prevMap_button");
    Click("prevMap_button");

    Save::save.coint = 30000;  // one coin more: affordable once shown again
    // The price colour is worked out when a card is shown, not when the balance changes, so the
    // strip goes to map 2 and back to refresh map 1.
    Click("nextMap_button");
    Click("prevMap_button");
    EXPECT_EQ(Chose().shownMap(), 1);
    EXPECT_EQ(Object("Canvas/choseMap_panel/buy_button/price_t").GetComponent<engine::Text>()->color(),
              glm::vec4(1, 1, 1, 1));
    // A copy of the stored save from before the purchase, so the checks below can tell that the
    // buy itself wrote the new owner flag and balance.
    const Save_json storedBefore = Stored();
    Click("Canvas/choseMap_panel/buy_button");
    EXPECT_EQ(Save::save.coint, 0);
    EXPECT_TRUE(Save::save.buyMap[1]);
    // One press gives one purchase event and one coin change.
    EXPECT_EQ(events.bought, std::vector<int>{1});
    EXPECT_EQ(events.coinChanges, 1);
    EXPECT_TRUE(Visible("chose_button"));
    EXPECT_FALSE(Visible("Canvas/choseMap_panel/buy_button"));
    EXPECT_FALSE(storedBefore.buyMap[1]);
    EXPECT_TRUE(Stored().buyMap[1]);
    EXPECT_EQ(Stored().coint, 0);
}

TEST_F(ChoseMapTest, ABuyThatTheWalletCannotCoverGivesNothing) {
    Save::save.coint = 100;
    OpenMenu();
    Click("open_map");
    Click("nextMap_button");
    // Calling Buy directly goes round the disabled button, so the refusal has to come from the
    // purchase code and not from the control.
    Chose().Buy();  // a press that slipped past the disabled control
    EXPECT_EQ(Save::save.coint, 100);
    EXPECT_FALSE(Save::save.buyMap[1]);
    EXPECT_TRUE(events.bought.empty());
}

TEST_F(ChoseMapTest, AMapWonOnThePassShowsAsOwned) {
    Save::save.buyMap[3] = true;
    // The last started map is the one shown on opening, so no step is needed to reach map 3.
    Save::save.choseMap = 3;
    OpenMenu();
    Click("open_map");
    EXPECT_TRUE(Visible("chose_button"));
    EXPECT_FALSE(Visible("Canvas/choseMap_panel/buy_button"));
}

TEST_F(ChoseMapTest, TwoQuickStepsKeepTheStripMovingUntilASecondAfterTheLast) {
    Save::save.buyMap = {true, true, true, true};
    OpenMenu();
    Click("open_map");
    // The opening movement lasts 2 s; waiting it out means that moving() below reflects the steps
    // alone.
    Seconds(2.1f);
    EXPECT_FALSE(Chose().moving());
    Click("nextMap_button");
    Seconds(0.5f);
    Click("nextMap_button");
    // Now 1.4 s after the first step but only 0.9 s after the second, so the strip is still moving
    // only if the second step restarted the second. The next 0.2 s take it to 1.1 s and past the
    // end.
    Seconds(0.9f);
    EXPECT_TRUE(Chose().moving());
    Seconds(0.2f);
    EXPECT_FALSE(Chose().moving());
    EXPECT_EQ(CardOrder().back(), "map_2");
}

// Dragging the strip by hand: once let go it settles on the nearest card, and that card's controls show; the
// drive control then starts the map in front.
TEST_F(ChoseMapTest, ADraggedStripSettlesOnTheNearestCardAndTheControlsFollowIt) {
    Save::save.coint = 100;
    Save::save.buyMap = {true, false, false, true};
    OpenMenu();
    Click("open_map");
    Seconds(2.1f);
    auto* bar = Object("Canvas/choseMap_panel/scrollbar").GetComponent<engine::Scrollbar>();
    // A negative distance moves towards later maps, and each drag starts from the card the
    // previous one settled on. From map 1, -250 is 0.37 of a card and falls back to 1, while -450
    // is 0.66 and reaches 2. From map 3, 1500 is 2.2 cards back to about 0.8, which is nearest to
    // 1. Drags past either end stay on map 0 or 3.
    const struct {
        float dx;  // canvas units; a card is 680 wide
        int map;
        bool owned;
    } drags[] = {{-700.0f, 1, false}, {-250.0f, 1, false}, {-450.0f, 2, false}, {-900.0f, 3, true},
                 {-300.0f, 3, true},  {1500.0f, 1, false}, {900.0f, 0, true}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.dx);
        Script("drag Canvas/choseMap_panel/strip " + std::to_string(d.dx) + " 0\n");
        // One frame after the release the card and its controls have already changed, although the
        // strip is still gliding.
        Frames(1);
        EXPECT_EQ(Chose().shownMap(), d.map);
        EXPECT_EQ(CardOrder().back(), "map_" + std::to_string(d.map));
        EXPECT_EQ(Visible("chose_button"), d.owned);
        EXPECT_EQ(Visible("Canvas/choseMap_panel/buy_button"), !d.owned);
        if (!d.owned) {
            EXPECT_EQ(TextOf("Canvas/choseMap_panel/buy_button/price_t"),
                      std::to_string(ChoseMap::priceMap[static_cast<size_t>(d.map)]));
        }
        EXPECT_EQ(Visible("prevMap_button"), d.map != 0);
        EXPECT_EQ(Visible("nextMap_button"), d.map != 3);
        // Lets the strip come to rest, since the next row's distance is counted from a settled
        // card.
        Seconds(1.1f);
        EXPECT_NEAR(bar->value(), d.map * 0.25f, 2e-3f) << "settled on the card";
    }
    // From map 0 this is about 3.1 cards, so the owned map 3 comes to the front and its drive
    // control can be pressed.
    Script("drag Canvas/choseMap_panel/strip -2100 0\n");
    Click("chose_button");
    EXPECT_EQ(events.loads, std::vector<Scene>{Scene::lv_3});

    // A wheel notch over the strip steps one card, with the same settling.
    ui.Layout();
    // The node's rectangle is read straight from the layout, which is why Layout runs just before.
    const engine::UiNode& node =
        ui.layout().nodes()[static_cast<size_t>(ui.layout().Find(&Object("Canvas/choseMap_panel/strip")))];
    // The centre goes from the node's own space to the canvas and then to the screen, because
    // Scroll takes a screen position.
    const glm::vec2 middle = node.canvas->CanvasToScreen(node.toCanvas.Apply(node.rect.center()));
    ui.events().Scroll(middle, 1.0f);  // away from the player: back towards the first card
    Frames(1);
    EXPECT_EQ(Chose().shownMap(), 2);
    EXPECT_TRUE(Visible("Canvas/choseMap_panel/buy_button"));
}

// The scroll bar moves the strip too, and letting it go settles on the nearest card in the same way.
TEST_F(ChoseMapTest, ADraggedScrollBarSettlesOnTheNearestCardAndTheControlsFollowIt) {
    Save::save.coint = 100;
    Save::save.buyMap = {true, false, false, true};
    OpenMenu();
    Click("open_map");
    Seconds(2.1f);
    auto* bar = Object("Canvas/choseMap_panel/scrollbar").GetComponent<engine::Scrollbar>();
    // The handle shows the strip's view over its cards, about a third of the 420 track, so it moves some 69
    // units a card.
    const std::string handle = "drag Canvas/choseMap_panel/scrollbar/sliding_area/handle ";
    // The rows build on each other, starting at map 0. The track's middle is value 0.5, which is
    // map 2. At 69 units a card, 20 is 0.29 of a card and returns to 2, 50 is 0.72 and reaches 3,
    // and -100 is 1.45 back from 3 to about 1.55, nearest to 2.
    const struct {
        std::string line;
        int map;
        bool owned;
    } moves[] = {
        {"drag Canvas/choseMap_panel/scrollbar 0 0", 2, false},  // a touch on the track's middle
        {handle + "20 0", 2, false},                             // back to the same card
        {handle + "50 0", 3, true},
        {handle + "-100 0", 2, false},
        {handle + "-500 0", 0, true},  // past the end
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.line);
        // A row carries its whole command, since the first one touches the track while the others
        // pull the handle.
        Script(m.line + "\n");
        Frames(1);
        EXPECT_EQ(Chose().shownMap(), m.map);
        EXPECT_EQ(CardOrder().back(), "map_" + std::to_string(m.map));
        EXPECT_EQ(Visible("chose_button"), m.owned);
        EXPECT_EQ(Visible("Canvas/choseMap_panel/buy_button"), !m.owned);
        EXPECT_EQ(Visible("prevMap_button"), m.map != 0);
        EXPECT_EQ(Visible("nextMap_button"), m.map != 3);
        // Same wait as for the strip: the handle has to rest on its card before the next row pulls
        // it by a relative distance.
        Seconds(1.1f);
        EXPECT_NEAR(bar->value(), m.map * 0.25f, 2e-3f) << "settled on the card";
    }
}

TEST_F(ChoseMapTest, StartingAMapLoadsItsLevelAndRemembersIt) {
    Save::save.buyMap = {true, true, true, true};
    OpenMenu();
    Click("open_map");
    Click("nextMap_button");
    Click("nextMap_button");
    Click("chose_button");
    // Two steps from map 0 bring map 2 to the front, and the level asked for follows the card
    // shown.
    EXPECT_EQ(events.loads, std::vector<Scene>{Scene::lv_2});
    // This field decides which card is in front at the next opening.
    EXPECT_EQ(Save::save.choseMap, 2);
}

}  // namespace
}  // namespace game::testing
