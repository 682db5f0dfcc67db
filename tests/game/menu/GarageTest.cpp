// The garage in the built menu: the car on show, prices against the wallet, buying a car, the upgrade cart,
// paint, the turning stand and the way back through its views.

#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Text.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/SliderImage.h"
#include "game/menu/Garage.h"
#include "game/menu/GarageCamera.h"
#include "game/scenes/content/Content.h"

namespace game::testing {
namespace {

// What the bus carried, and what the data folder held at the moment of each purchase event.
struct Events {
    std::vector<std::string> order;
    std::vector<Save_json> storedAt;
    std::function<Save_json()> stored;
    void NewCoint() { Note("newCoint"); }
    void AddCar() { Note("addCar"); }
    void BuyCar(int id) { Note("buyCar " + std::to_string(id)); }
    void BuyUpgrade() { Note("buyUpgrade"); }
    void BuyColor() { Note("buyColor"); }
    void Note(std::string what) {
        order.push_back(std::move(what));
        storedAt.push_back(stored());
    }
};

const std::string kBuy = "Canvas/garage_panel/buy_button";
const std::string kPrice = "Canvas/garage_panel/buy_button/price_t";

class GarageTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        Save::save.rules = true;
        events.stored = [this] { return Stored(); };
    }
    // The menu, with the test listening after the record's own writer.
    void OpenMenu() {
        MenuSceneTest::OpenMenu();
        GlobalEvent::newCoint.Bind<&Events::NewCoint>(&events);
        GlobalEvent::addCar.Bind<&Events::AddCar>(&events);
        GlobalEvent::buyCar.Bind<&Events::BuyCar>(&events);
        GlobalEvent::buyUpgrade.Bind<&Events::BuyUpgrade>(&events);
        GlobalEvent::buyColor.Bind<&Events::BuyColor>(&events);
    }
    void TearDown() override {
        GlobalEvent::newCoint.Unbind<&Events::NewCoint>(&events);
        GlobalEvent::addCar.Unbind<&Events::AddCar>(&events);
        GlobalEvent::buyCar.Unbind<&Events::BuyCar>(&events);
        GlobalEvent::buyUpgrade.Unbind<&Events::BuyUpgrade>(&events);
        GlobalEvent::buyColor.Unbind<&Events::BuyColor>(&events);
        MenuSceneTest::TearDown();
    }
    Garage& G() { return *Object("garage_panel").GetComponent<Garage>(); }
    MenuPanel& Menu() { return *Object("Canvas").GetComponent<MenuPanel>(); }
    // Opens the garage from the main page and browses to display position `position`.
    void ShowPosition(int position) {
        Click("open_garage");
        while (G().position() < position) Click("next");
        while (G().position() > position) Click("prev");
    }
    // The body material's colour against the paint of `hue`.
    ::testing::AssertionResult PaintedIn(int id, float hue) {
        const glm::vec4 on = GlobalCarHandler::ShowCarInfo(id).material->GetColor("_Color");
        const glm::vec4 want = PaintColor(hue);
        if (glm::distance(on, want) < 1e-5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "car " << id << " is painted (" << on.r << ", " << on.g
                                             << ", " << on.b << "), not hue " << hue;
    }
    float Fill(const std::string& path) { return Object(path).GetComponent<SliderImage>()->fillAmount(); }
    bool Interactable(const std::string& path) {
        return Object(path).GetComponent<engine::Button>()->IsInteractable();
    }
    glm::vec4 PriceColour() { return Object(kPrice).GetComponent<engine::Text>()->color(); }
    void Own(int id) { Save::save.cars.push_back(GlobalCarHandler::NewCar(id)); }

    Events events;
};

TEST_F(GarageTest, TheMenuOpensWithTheChosenCarOnTheStandInItsStoredHue) {
    Own(7);
    Save::save.cars.back().colorH = 0.25f;
    Save::save.choseCar = 7;
    OpenMenu();
    // Before the garage is ever shown: the chosen car stands there, painted, reflecting the studio.
    EXPECT_FALSE(Visible("garage_panel"));
    EXPECT_EQ(G().showCarId(), 7);
    ASSERT_NE(G().model(), nullptr);
    EXPECT_EQ(G().model()->transform().parent(), &Object("carTransform").transform());
    EXPECT_TRUE(PaintedIn(7, 0.25f));
    EXPECT_NE(GlobalCarHandler::ShowCarInfo(7).material->GetTexture("_Cube"), nullptr);
    // A show car: not the player's, not driven, held where it stands.
    auto* vehicle = G().model()->GetComponent<engine::VehicleController>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_FALSE(vehicle->controllable);
    EXPECT_FALSE(vehicle->engineRunning);
    EXPECT_EQ(engine::VehicleManager::ActivePlayerVehicle(), nullptr);
    EXPECT_TRUE(G().model()->GetComponent<engine::Rigidbody>()->isKinematic());
    const glm::vec3 stand = G().model()->transform().position();
    Frames(30);
    EXPECT_NEAR(glm::distance(G().model()->transform().position(), stand), 0.0f, 1e-4f);
}

TEST_F(GarageTest, TheCarOnShowSurvivesTheOtherViewsAndTheGarageReopensOnTheChosenCar) {
    OpenMenu();
    Click("open_garage");
    EXPECT_EQ(G().position(), 0);
    EXPECT_FALSE(Visible("prev"));
    Click("next");
    Click("next");
    EXPECT_EQ(G().showCarId(), 2);
    engine::GameObject* model = G().model();
    // Car 2 is not owned: its upgrade view is not offered; own it to walk through the views.
    Own(2);
    G().ShowCar();
    Click("upgrade");
    Click("color");
    for (int i = 0; i < 2; ++i) {
        engine::Input::InjectBack();
        Frames(1);
    }
    EXPECT_EQ(Menu().openPanel(), MenuPanel::Panel::garage);
    EXPECT_EQ(G().showCarId(), 2);
    EXPECT_EQ(G().model(), model) << "the same model, not spawned again";
    // Leaving for the main page and coming back starts from the chosen car.
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(Visible("main_panel"));
    Click("open_garage");
    EXPECT_EQ(G().showCarId(), 0);
    // The browse controls stop at both ends of the line-up, whose order is the display order.
    std::vector<int> ids{G().showCarId()};
    while (Visible("next")) {
        Click("next");
        ids.push_back(G().showCarId());
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 7, 8, 9, 10, 11, 12, 3, 4, 5, 6}));
    EXPECT_TRUE(Visible("prev"));
}

TEST_F(GarageTest, APriceIsWhiteAndBuyableWhenCoveredAndRedAndDisabledWhenNot) {
    struct Case {
        int coins;
        bool affordable;
    };
    const int price = GlobalCarHandler::ShowCarInfo(1).price;
    OpenMenu();
    for (const Case c : {Case{price, true}, Case{price - 1, false}, Case{0, false}, Case{price * 10, true}}) {
        SCOPED_TRACE(c.coins);
        Save::save.coint = c.coins;
        Menu().OpenMain();
        ShowPosition(1);
        EXPECT_TRUE(Visible(kBuy));
        EXPECT_FALSE(Visible("play"));
        EXPECT_FALSE(Visible("upgrade"));
        EXPECT_EQ(TextOf(kPrice), std::to_string(price));
        EXPECT_EQ(PriceColour(), c.affordable ? glm::vec4(1, 1, 1, 1) : glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(Interactable(kBuy), c.affordable);
    }
    // An owned car offers driving and upgrades instead of a price.
    Click("prev");
    EXPECT_FALSE(Visible(kBuy));
    EXPECT_TRUE(Visible("play"));
    EXPECT_TRUE(Visible("upgrade"));
}

TEST_F(GarageTest, BuyingACarWritesTheCoinsThenTheCarAndLeavesItUnchosen) {
    const int price = GlobalCarHandler::ShowCarInfo(1).price;
    Save::save.coint = price + 500;
    OpenMenu();
    ShowPosition(1);
    events.order.clear();
    events.storedAt.clear();
    Click(kBuy);

    EXPECT_EQ(events.order, (std::vector<std::string>{"newCoint", "addCar", "buyCar 1"}));
    // The first write holds the coins without the car; the second holds both.
    ASSERT_EQ(events.storedAt.size(), 3u);
    EXPECT_EQ(events.storedAt[0].coint, 500);
    EXPECT_EQ(events.storedAt[0].cars.size(), 1u);
    EXPECT_EQ(events.storedAt[2].cars.size(), 2u);
    EXPECT_EQ(events.storedAt[2].cars[1].id, 1);
    EXPECT_EQ(Stored().coint, 500);

    EXPECT_FALSE(Visible(kBuy));
    EXPECT_TRUE(Visible("play"));
    EXPECT_TRUE(Visible("upgrade"));
    EXPECT_EQ(Save::save.choseCar, 0) << "bought, not yet chosen";
    // The drive control chooses it and goes on to the map choice.
    Click("play");
    EXPECT_EQ(Save::save.choseCar, 1);
    EXPECT_TRUE(Visible("choseMap_panel"));
}

TEST_F(GarageTest, TheCartTakesUpToFourConsecutiveLevelsOfOneStat) {
    Save::save.coint = 100000;
    OpenMenu();
    Click("open_garage");
    Click("upgrade");
    const Car& car = G().showCar();
    const int base = car.priceUpgrade;
    EXPECT_EQ(TextOf(kPrice), "0");
    EXPECT_FALSE(Interactable(kBuy));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TextOf("priceUpgrade_t_" + std::to_string(i)), std::to_string(base));

    int expected = 0;
    for (int press = 0; press < 5; ++press) {
        SCOPED_TRACE(press);
        if (press < 4)
            expected += base + 800 * press;
        Script("click stat_button_2\n");
        EXPECT_EQ(G().cartLevels(), std::min(press + 1, 4));
        EXPECT_EQ(G().shownPrice(), expected);
        EXPECT_EQ(TextOf(kPrice), std::to_string(expected));
        if (press == 3)
            break;  // the fifth press cannot even be made: the control is off
    }
    EXPECT_FALSE(Interactable("stat_button_2"));
    G().ChoseUpgrade(2);  // a fifth press that slipped through changes nothing
    EXPECT_EQ(G().cartLevels(), 4);
    EXPECT_EQ(G().shownPrice(), expected);
    EXPECT_TRUE(Visible("maxUpgrade_2"));
    EXPECT_FALSE(Visible("priceUpgrade_t_2"));
    EXPECT_TRUE(Visible("upgrade_active_2"));
    EXPECT_FALSE(Visible("upgrade_noActive_2"));
    const float brakes = car.stats[2];
    EXPECT_EQ(TextOf("stat_t_2"), engine::text::Default(brakes) + "<color=green>+16</color>");
    EXPECT_FLOAT_EQ(Fill("sliderStat_2"), brakes / 100.0f);
    EXPECT_FLOAT_EQ(Fill("sliderUpgrade_2"), (brakes + 16.0f) / 100.0f);
    EXPECT_FLOAT_EQ(Fill("sliderMaxUpgrade_2"), (brakes + 16.0f) / 100.0f);
    // The other rows keep their base state with their next level's price.
    EXPECT_TRUE(Visible("upgrade_noActive_0"));
    EXPECT_EQ(TextOf("stat_t_0"), engine::text::Default(car.stats[0]));
    EXPECT_FLOAT_EQ(Fill("sliderUpgrade_0"), 0.0f);

    // Another stat's control empties the cart and starts again from that stat.
    Click("stat_button_4");
    EXPECT_EQ(G().chosenUpgrade(), 4);
    EXPECT_EQ(G().cartLevels(), 1);
    EXPECT_EQ(G().shownPrice(), base);
    EXPECT_TRUE(Visible("upgrade_noActive_2"));
    EXPECT_TRUE(Visible("priceUpgrade_t_2"));
    EXPECT_EQ(TextOf("stat_t_2"), engine::text::Default(brakes));
}

TEST_F(GarageTest, BoughtLevelsRaiseTheStatAndPutTheNextLevelInTheCart) {
    Save::save.coint = 100000;
    OpenMenu();
    Click("open_garage");
    Click("upgrade");
    const int base = G().showCar().priceUpgrade;
    const float top = G().showCar().stats[1];
    Click("stat_button_1");
    Click("stat_button_1");
    events.order.clear();
    Click(kBuy);
    EXPECT_EQ(events.order, (std::vector<std::string>{"newCoint", "buyUpgrade"}));
    EXPECT_EQ(Save::save.coint, 100000 - (2 * base + 800));
    const Car stored = Stored().cars[0];
    EXPECT_EQ(stored.addUpgrade[1], 2);
    EXPECT_FLOAT_EQ(stored.stats[1], top + 8.0f);
    EXPECT_FLOAT_EQ(Fill("sliderStat_1"), (top + 8.0f) / 100.0f);
    // The third level is already in the cart with its price.
    EXPECT_EQ(G().chosenUpgrade(), 1);
    EXPECT_EQ(G().cartLevels(), 1);
    EXPECT_EQ(TextOf(kPrice), std::to_string(base + 1600));
    EXPECT_EQ(TextOf("stat_t_1"), engine::text::Default(top + 8.0f) + "<color=green>+4</color>");

    // Two more purchases fill the stat: its control goes off and its max marker shows.
    Click(kBuy);
    EXPECT_EQ(G().cartLevels(), 1);
    Click(kBuy);
    EXPECT_EQ(Save::save.cars[0].addUpgrade[1], 4);
    EXPECT_FLOAT_EQ(Save::save.cars[0].stats[1], top + 16.0f);
    EXPECT_EQ(G().cartLevels(), 0);
    EXPECT_EQ(TextOf(kPrice), "0");
    EXPECT_FALSE(Interactable(kBuy));
    EXPECT_FALSE(Interactable("stat_button_1"));
    EXPECT_TRUE(Visible("maxUpgrade_1"));
    G().ChoseUpgrade(1);
    EXPECT_EQ(G().cartLevels(), 0) << "a stat with all its levels takes no more";
    // A press of the buy control with an empty cart (were it enabled) buys nothing.
    const int coins = Save::save.coint;
    G().Buy();
    EXPECT_EQ(Save::save.coint, coins);
    // Reopened later, a full stat still shows its marker with the control off.
    engine::Input::InjectBack();
    Frames(1);
    Click("upgrade");
    EXPECT_TRUE(Visible("maxUpgrade_1"));
    EXPECT_FALSE(Interactable("stat_button_1"));
    EXPECT_TRUE(Interactable("stat_button_0"));
}

TEST_F(GarageTest, TheHueSliderRepaintsAtOnceAndLeavingWithoutBuyingRestoresTheStoredHue) {
    Save::save.coint = 1000;
    Save::save.cars[0].colorH = 0.58f;
    OpenMenu();
    Click("open_garage");
    Click("upgrade");
    Click("color");
    EXPECT_TRUE(Visible("color_panel"));
    EXPECT_FLOAT_EQ(Object("sliderColor").GetComponent<engine::Slider>()->value(), 0.58f);
    EXPECT_EQ(TextOf(kPrice), "0");
    Script("slide sliderColor 0.1\n");
    EXPECT_TRUE(PaintedIn(0, 0.1f));
    EXPECT_EQ(TextOf(kPrice), std::to_string(G().showCar().priceColor));
    EXPECT_TRUE(Interactable(kBuy));
    // Back to the upgrade view: the stored hue again.
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(PaintedIn(0, 0.58f));
    // Leaving by the top bar from the colour view restores it too: the paint is what the run drives in.
    Click("color");
    Script("slide sliderColor 0.9\n");
    Click("setting_button");
    EXPECT_TRUE(PaintedIn(0, 0.58f));

    // Bought, the hue is the car's.
    Menu().OpenGarage();
    Click("upgrade");
    Click("color");
    Script("slide sliderColor 0.3\n");
    events.order.clear();
    Click(kBuy);
    EXPECT_EQ(events.order, (std::vector<std::string>{"newCoint", "buyColor"}));
    EXPECT_FLOAT_EQ(Stored().cars[0].colorH, 0.3f);
    EXPECT_EQ(Stored().coint, 1000 - G().showCar().priceColor);
    EXPECT_EQ(TextOf(kPrice), "0");
    EXPECT_FALSE(Interactable(kBuy));
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(PaintedIn(0, 0.3f));
}

TEST_F(GarageTest, BackStepsFromTheColourViewToTheUpgradeViewToTheCarViewToTheMainPage) {
    OpenMenu();
    Click("open_garage");
    Click("upgrade");
    Click("color");
    Script("click back\n");
    EXPECT_EQ(Menu().openPanel(), MenuPanel::Panel::garageUpgrade);
    EXPECT_EQ(G().openPanel(), 1);
    EXPECT_TRUE(Visible("color"));
    EXPECT_FALSE(Visible("color_panel"));
    Script("click back\n");
    EXPECT_EQ(Menu().openPanel(), MenuPanel::Panel::garage);
    EXPECT_EQ(G().openPanel(), 0);
    EXPECT_TRUE(Visible("home"));
    EXPECT_FALSE(Visible("back"));
    Script("click home\n");
    EXPECT_EQ(Menu().openPanel(), MenuPanel::Panel::main);
    EXPECT_TRUE(Visible("main_panel"));
}

// Every component T on the object and below it.
template <typename T>
void Collect(engine::GameObject& o, std::vector<T*>& out) {
    if (T* t = o.GetComponent<T>())
        out.push_back(t);
    for (engine::Transform* child : o.transform().children()) Collect(child->gameObject(), out);
}
template <typename T>
std::vector<T*> Below(engine::GameObject& o) {
    std::vector<T*> out;
    Collect(o, out);
    return out;
}

// A box on the screen in canvas units.
struct Area {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Overlaps(const Area& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool Inside(glm::vec2 size) const {
        return min.x >= 0.0f && min.y >= 0.0f && max.x <= size.x && max.y <= size.y;
    }
};

Area AreaOf(engine::GameObject& o) {
    glm::vec2 corners[4];
    o.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    Area a;
    for (glm::vec2 c : corners) a.Add(c);
    return a;
}

// The show car's outline on the canvas: its meshes' boxes through the studio camera.
Area CarArea(engine::GameObject& car, const engine::Canvas& canvas) {
    const engine::Camera& camera = *engine::GameObject::Find("MenuCamera")->GetComponent<engine::Camera>();
    const glm::vec2 screen = engine::Canvas::screenSize();
    const engine::CameraView view = camera.View();
    const engine::Frustum frustum(view, screen.x / screen.y);
    Area a;
    for (engine::MeshRenderer* r : Below<engine::MeshRenderer>(car)) {
        if (!r->mesh)
            continue;
        const engine::Bounds& b = r->mesh->bounds();
        const glm::mat4 toWorld = r->gameObject().transform().localToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                  i & 4 ? b.max.z : b.min.z};
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.0f)) - glm::vec3(view.position);
            const glm::vec4 clip = frustum.viewProjection() * glm::vec4(world, 1.0f);
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            a.Add((ndc * 0.5f + 0.5f) * canvas.size());
        }
    }
    return a;
}

// At every screen shape from 4:3 to 21:9, in each of the garage's views, no control the player can press
// covers another or leaves the screen, the browse arrows keep off the car on the stand, and the car keeps
// clear of the stat card.
TEST_F(GarageTest, ControlsKeepApartAndTheBrowseArrowsOffTheCarAtEveryScreenShape) {
    Save::save.coint = 2000000;
    OpenMenu();
    const engine::Canvas& canvas = *Object("Canvas").GetComponent<engine::Canvas>();
    const std::vector<glm::ivec2> shapes = {
        {1024, 768}, {1280, 720}, {1920, 1080}, {1280, 800}, {2560, 1080}};
    for (glm::ivec2 shape : shapes) {
        engine::Input::SetWindowSize(shape.x, shape.y);
        Frames(1);
        Click("open_garage");
        Click("next");  // a car for sale, so that the buy control shows
        for (const char* view : {"car", "upgrade", "colour"}) {
            if (std::string(view) == "upgrade") {
                Click("prev");  // only an owned car takes upgrades and paint
                Click("upgrade");
            }
            if (std::string(view) == "colour")
                Click("color");
            Frames(1);
            SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y) + ", " + view + " view");
            std::vector<std::pair<std::string, Area>> controls;
            for (const char* root : {"garage_panel", "top_panel"})
                for (engine::Button* b : Below<engine::Button>(Object(root)))
                    if (b->gameObject().activeInHierarchy())
                        controls.emplace_back(b->gameObject().name(), AreaOf(b->gameObject()));
            if (Visible("color_panel"))
                controls.emplace_back("sliderColor", AreaOf(Object("sliderColor")));
            ASSERT_GE(controls.size(), 4u);
            for (size_t i = 0; i < controls.size(); ++i) {
                EXPECT_TRUE(controls[i].second.Inside(canvas.size()))
                    << controls[i].first << " leaves the screen";
                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(controls[i].second.Overlaps(controls[j].second))
                        << controls[i].first << " covers " << controls[j].first;
            }
            if (std::string(view) == "car") {
                const Area car = CarArea(Object("garage_car"), canvas);
                ASSERT_LT(car.min.x, car.max.x);
                for (const char* arrow : {"prev", "next"})
                    for (const auto& [what, area] : std::vector<std::pair<std::string, Area>>{
                             {"the car", car},
                             {"the stat card", AreaOf(Object("stat_card"))},
                             {"the name plate", AreaOf(Object("name_plate"))}})
                        EXPECT_FALSE(AreaOf(Object(arrow)).Overlaps(area)) << arrow << " lies on " << what;
                EXPECT_FALSE(car.Overlaps(AreaOf(Object("stat_card")))) << "the car runs under the stat card";
            }
        }
        Script("click back\n");
        Script("click back\n");
        Script("click home\n");
        ASSERT_TRUE(Visible("main_panel"));
    }
}

TEST_F(GarageTest, DraggingOverTheStandTurnsTheTurntable) {
    OpenMenu();
    Click("open_garage");
    GarageCamera& camera = *Object("GarageCamera").GetComponent<GarageCamera>();
    engine::Transform& turntable = Object("rot_obj").transform();
    const float dt = engine::Time::deltaTime();
    struct Case {
        float startYaw, dx, dy, yaw;
    };
    // The drag comes in five equal moves; each turns by its x times speed times the frame time.
    const Case cases[] = {
        {-150.0f, 60.0f, 0.0f, -150.0f + 60.0f * 10.0f * dt},
        {-150.0f, -0.45f, 0.0f, -150.0f},                       // moves of 0.09: under the 0.1 threshold
        {-150.0f, 0.45f, 40.0f, -150.0f + 0.45f * 10.0f * dt},  // the same with some height: long enough
        {-150.0f, 0.55f, 0.0f, -150.0f + 0.55f * 10.0f * dt},
        {355.0f, 60.0f, 0.0f, 355.0f + 60.0f * 10.0f * dt - 360.0f},  // wraps once
        {-355.0f, -60.0f, 0.0f, -355.0f - 60.0f * 10.0f * dt + 360.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        camera.targetYaw = c.startYaw;
        Script("drag GarageCamera " + std::to_string(c.dx) + " " + std::to_string(c.dy) + "\n");
        EXPECT_NEAR(camera.targetYaw, c.yaw, 1e-3f);
    }
    const glm::vec3 forward = turntable.rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(std::atan2(forward.x, forward.z), glm::radians(camera.targetYaw), 1e-3f);

    // A finger on the screen goes the same way, frame by frame through the input: 3 moves of 30 pixels.
    camera.targetYaw = 0.0f;
    const float canvasPerPixel = 1920.0f / 1280.0f;
    engine::Input::InjectPointer({engine::PointerInput::Type::Down, 7, {400.0f, 360.0f}});
    Frames(1);
    for (int i = 1; i <= 3; ++i) {
        engine::Input::InjectPointer({engine::PointerInput::Type::Move, 7, {400.0f + 30.0f * i, 360.0f}});
        Frames(1);
    }
    engine::Input::InjectPointer({engine::PointerInput::Type::Up, 7, {490.0f, 360.0f}});
    Frames(1);
    EXPECT_NEAR(camera.targetYaw, 3 * 30.0f * canvasPerPixel * 10.0f * dt, 1e-2f);

    // A controller's right stick turns it too, without a drag.
    camera.targetYaw = 0.0f;
    engine::Input::InjectRightStick({1.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(camera.targetYaw, engine::LookAction::kStickUnits * 10.0f * dt, 1e-3f);
    engine::Input::InjectRightStick({0.05f, 0.0f});  // inside the dead zone
    Frames(1);
    EXPECT_NEAR(camera.targetYaw, engine::LookAction::kStickUnits * 10.0f * dt, 1e-3f);
    // Off with the panel: the stick does nothing while the garage is closed.
    engine::Input::InjectRightStick({1.0f, 0.0f});
    engine::Input::InjectBack();
    Frames(2);
    const float closed = camera.targetYaw;
    Frames(2);
    EXPECT_FLOAT_EQ(camera.targetYaw, closed);
}

TEST_F(GarageTest, AwayFromTheGarageTheStandShowsTheChosenCar) {
    Own(7);
    Save::save.cars.back().colorH = 0.7f;
    Save::save.choseCar = 7;
    OpenMenu();
    ShowPosition(5);
    EXPECT_EQ(G().showCarId(), 9);
    engine::Input::InjectBack();
    Frames(2);
    EXPECT_TRUE(Visible("main_panel"));
    EXPECT_EQ(G().showCarId(), 7);
    ASSERT_NE(G().model(), nullptr);
    EXPECT_TRUE(PaintedIn(7, 0.7f));
    // In the garage nothing moves by itself: the car browsed to stays on show.
    Click("open_garage");
    Click("next");
    Frames(5);
    EXPECT_EQ(G().showCarId(), 8);
}

TEST_F(GarageTest, OnlyAnOwnedCarCanBeChosen) {
    OpenMenu();
    ShowPosition(3);
    G().ChoseCar();
    EXPECT_EQ(Save::save.choseCar, 0);
}

}  // namespace
}  // namespace game::testing
