// Renders the main menu's screens offscreen to PNGs, in one language at one size, through the real scene
// builder, widgets and renderer, so the menu can be looked at. Usage: menu_preview [OUTPUT_DIR [WIDTH HEIGHT
// [English|Russian]]]   (default /tmp/menu 1280 720 English)

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiDrawContext.h"
#include "engine/render/Window.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/Save.h"
#include "game/core/SliderImage.h"
#include "game/menu/MenuPanel.h"
#include "game/scenes/menu/MainMenuScene.h"

namespace {

using engine::GameObject;

// A fixed step keeps game time apart from real time: Frames(120) moves the game on by two seconds,
// however long that takes to run.
constexpr float kDt = 1.0f / 60.0f;

void Frames(int n) {
    engine::Loop::Run(n, kDt);
}

// Clicks the button on the object found by name, then runs two frames so that the click can take
// effect. A missing object, one without a Button or a refused click is reported and returns false
// without running a frame. The script in main goes on regardless, so a later picture may then show
// the wrong screen: look at stderr first.
bool Press(const char* name) {
    GameObject* o = GameObject::Find(name);
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b || !b->Click()) {
        std::fprintf(stderr, "cannot press %s\n", name);
        return false;
    }
    Frames(2);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "/tmp/menu";
    // A size that is not a number keeps the default rather than throwing.
    auto number = [](const char* text, int fallback) {
        int value = fallback;
        const char* end = text + std::strlen(text);
        // The whole text must be a number from 1 to 8192. "1280px" leaves stop short of end and
        // "0" is out of range, so both give the fallback.
        const auto [stop, ec] = std::from_chars(text, end, value);
        return ec == std::errc() && stop == end && value > 0 && value <= 8192 ? value : fallback;
    };
    // The size counts only as a pair: with a width alone, both keep their defaults.
    const int width = argc > 3 ? number(argv[2], 1280) : 1280;
    const int height = argc > 3 ? number(argv[3], 720) : 720;
    const std::string language = argc > 4 ? argv[4] : "English";
    std::filesystem::create_directories(out);

    // Declared before the renderer, so it is destroyed after it.
    engine::Engine services;
    engine::WindowOptions options;
    options.mode = engine::WindowOptions::Mode::Offscreen;
    options.width = width;
    options.height = height;
    std::string error;
    auto rs = engine::RenderSystem::Create(options, error);
    if (!rs) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    engine::Input::SetWindowSize(width, height);
    engine::UiFonts::Use(rs->ui()->Font(28.0f, engine::FontWeight::Regular),
                         rs->ui()->Font(44.0f, engine::FontWeight::Bold));
    engine::UiSystem& ui = *engine::UiSystem::Get();
    rs->AddUiDrawer([&ui](engine::UiDrawContext& context) { ui.Draw(context.List()); });

    engine::LocalizationTable::SetAssetFolder(RUSHLANE_ASSET_DIR);
    engine::LocalizationTable::LoadResource("Localization");
    engine::LocalizationTable::SetLanguage(language);
    game::GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json");
    game::GlobalCarHandler::AddCar(0);
    game::Save::save.newGame = true;
    game::Save::save.buyMap[0] = true;
    game::Save::save.music = -10.0f;
    game::Save::save.coint = 42350;
    game::Save::save.cars.push_back(game::GlobalCarHandler::NewCar(0));
    // "Russian" is stored as 0 and any other argument as 1.
    game::Save::save.language = language == "Russian" ? 0 : 1;
    engine::SceneManager::Register("mainMenu", game::BuildMainMenu);

    const std::string tag = language + "_" + std::to_string(width) + "x" + std::to_string(height);
    // Runs three frames before drawing, so that changes made since the last picture reach the
    // screen. The name joins screen, language and size, as in main_English_1280x720.png, so runs
    // with other settings can share a folder. A failed write is reported and the run continues.
    const auto shot = [&](const char* name) {
        Frames(3);
        rs->Render();
        std::string why;
        const std::filesystem::path file = out / (std::string(name) + "_" + tag + ".png");
        if (!rs->Screenshot(file, why))
            std::fprintf(stderr, "%s: %s\n", file.c_str(), why.c_str());
        else
            std::printf("wrote %s\n", file.c_str());
    };

    // The loading screen, as the loader shows it half way.
    {
        GameObject& global = GameObject::Create("Global");
        engine::GameObject::DontDestroyOnLoad(global);
        auto& handler = global.AddComponent<game::LoadSceneHandler>();
        game::BuildLoadingScreen(global, handler);
        handler.loadPanel->SetActive(true);
        for (int picture : {0, 3, 4}) {
            handler.backgroundIndex = picture;
            handler.slider->NewValue(0.3f + 0.2f * picture, 1.0f);
            // The temporary string lives until the call ends, so shot may use its pointer.
            shot(("loading_" + std::to_string(picture)).c_str());
        }
        // The loading screen's object was marked to survive scene loads, so it is cleared here
        // before the menu is loaded.
        engine::Loop::Reset();
    }

    // From here the order matters: each press needs the screen that the steps before it left open.
    engine::SceneManager::LoadScene("mainMenu");
    Frames(2);
    shot("rules");
    Press("accept_button");
    shot("language_first");
    Press(language == "Russian" ? "ru_button" : "eng_button");
    shot("main");
    Press("setting_button");
    shot("settings");
    Press("language_button");
    shot("language");
    Press("closelanguage_button");
    Press("data_button");
    shot("data");
    Press("data_close");
    // Given as a path, so that the settings panel's own back button is the one found.
    Press("Canvas/setting_panel/back_button");
    Press("open_map");
    // Two seconds for the map screen to settle; the step to the next map below gets one.
    Frames(120);
    shot("maps");
    Press("nextMap_button");
    Frames(60);
    shot("maps_buy");
    // The remaining panels are opened through the menu's own methods, without going back to the
    // main page for their buttons.
    auto* menu = GameObject::Find("Canvas")->GetComponent<game::MenuPanel>();
    menu->OpenGarage();
    shot("garage");
    // Its upgrade view with two levels of top speed in the cart, the colour view, and the dearest car for
    // sale.
    menu->OpenGarageUpgrade();
    Press("stat_button_1");
    Press("stat_button_1");
    shot("garage_upgrade");
    menu->OpenGarageColor();
    GameObject::Find("sliderColor")->GetComponent<engine::Slider>()->SetValue(0.3f);
    shot("garage_color");
    menu->OpenGarage();
    // Steps to the last car. Visibility is tested first, so reaching the end is not reported as a
    // failed press, and a press that does fail ends the loop instead of repeating forever.
    while (GameObject::Find("next")->activeInHierarchy() && Press("next")) {
    }
    shot("garage_dear");
    menu->OpenPass();
    shot("pass");
    menu->OpenTask();
    shot("tasks");
    menu->OpenDailyReward();
    shot("daily");
    menu->OpenMain();
    menu->OpenExit();
    shot("exit");
    menu->Back();
    menu->OpenRate();
    shot("rate");
    menu->Back();
    // Raising the event directly shows the reward without having to finish a task.
    game::GlobalEvent::addTaskReward.Raise(500);
    shot("reward");
    // Done while the renderer and services still exist, as locals are destroyed only on return.
    engine::Loop::Reset();
    return 0;
}
