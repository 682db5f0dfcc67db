// The loading screen the loader shows: its picture, its bar, and the closing overlay's half second.

#include "MenuSceneFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "game/core/GlobalEvent.h"
#include "game/core/LoadSceneHandler.h"
#include "game/scenes/menu/MapArt.h"

namespace game::testing {
namespace {

// Builds the loading screen on a persistent object over the real menu builder, then raises
// loadScene and steps frames to check what covers the change. The handler reaches the target
// through a scene registered as "load", so SetUp supplies an empty one. The test follows
// load_panel until it hides, then times load_overlay, and raises a second load on the same
// objects.
class LoadingScreenTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        engine::SceneManager::Register("load", [](engine::Scene&) {});
        engine::GameObject& global = engine::GameObject::Create("Global");
        engine::GameObject::DontDestroyOnLoad(global);
        handler = &global.AddComponent<LoadSceneHandler>();
        BuildLoadingScreen(global, *handler);
    }
    LoadSceneHandler* handler = nullptr;
};

TEST_F(LoadingScreenTest, CoversTheLoadWithOneOfFivePicturesAndUncoversInHalfASecond) {
    ASSERT_EQ(handler->background.size(), 5u);
    EXPECT_FALSE(Visible("load_panel"));
    EXPECT_FALSE(Visible("load_overlay"));
    auto* art = Object("background_img").GetComponent<MapArt>();
    auto* bar = Object("LoadingCanvas/load_panel/load_bar/fill").GetComponent<engine::Image>();

    GlobalEvent::loadScene.Raise(Scene::mainMenu);
    EXPECT_TRUE(Visible("load_panel"));
    Frames(1);
    EXPECT_EQ(art->picture(), handler->backgroundIndex);
    EXPECT_GE(art->picture(), 0);
    EXPECT_LT(art->picture(), MapArt::kPictureCount);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);

    // Capped at 120 frames, two seconds at 1/60 s each, so a load that never ends fails the assert
    // below instead of hanging.
    int frames = 0;
    while (Visible("load_panel") && frames++ < 120) Frames(1);
    ASSERT_FALSE(Visible("load_panel"));
    EXPECT_TRUE(Visible("load_overlay"));
    EXPECT_EQ(Object("load_overlay").GetComponent<engine::Animator>()->currentState(), "EndLoad");
    EXPECT_TRUE(Visible("main_panel") || Visible("rules_panel"));  // the menu is in behind the overlay
    // 0.45 s rounds to 27 frames and the next 0.1 s to 6, so the overlay must vanish between
    // frames 27 and 33.
    Seconds(0.45f);
    EXPECT_TRUE(Visible("load_overlay"));
    Seconds(0.1f);
    EXPECT_FALSE(Visible("load_overlay"));

    // The next load's first drawn frame shows the bar empty again.
    GlobalEvent::loadScene.Raise(Scene::mainMenu);
    Frames(1);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
}

}  // namespace
}  // namespace game::testing
