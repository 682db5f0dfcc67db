/*
 * Builds the loading screen as one hidden panel and one hidden fade overlay on a canvas of its
 * own, then hands both to the loader, which shows them when needed. While the panel is active,
 * LoadingView copies the loader's picture number and the bar's fill to the images every frame.
 * Activating the overlay makes PlayOnEnable restart its fade. The view keeps plain pointers, so
 * the loader has to live as long as the canvas does.
 */
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/SliderImage.h"
#include "game/scenes/menu/LoadingView.h"
#include "game/scenes/menu/MainMenuScene.h"
#include "game/scenes/menu/MapArt.h"
#include "game/scenes/menu/MenuWidgets.h"

namespace game {

using engine::GameObject;
using namespace menuui;

// Runs on enable as well as in LateUpdate, so the first visible frame already has the right
// picture. A negative index leaves the picture as it is.
void LoadingView::Refresh() {
    if (handler && background && handler->backgroundIndex >= 0)
        background->SetPicture(handler->backgroundIndex);
    // The SliderImage gets no onFill callback here, so this copy is what moves the visible bar.
    if (bar && barFill)
        barFill->SetFillAmount(bar->fillAmount());
}

// The null check covers an enable that comes before the animator is assigned, as the builder sets
// it after adding the component.
void PlayOnEnable::OnEnable() {
    if (animator)
        animator->Play(state);
}

namespace {
constexpr int kLoadingSortOrder = 100;  // over every scene's canvas
}

void BuildLoadingScreen(GameObject& persistentRoot, LoadSceneHandler& handler) {
    RegisterMenuSprites();
    // Canvases are drawn from scene roots, so the screen is a root of its own that survives every load with
    // the persistent object.
    GameObject& root = engine::GameObject::Create(*persistentRoot.scene(), "LoadingCanvas");
    root.AddComponent<engine::Canvas>().sortOrder = kLoadingSortOrder;
    engine::GameObject::DontDestroyOnLoad(root);

    GameObject& panel = Fill(root, "load_panel");
    AddImage(panel, "solid", Hex(0x070B14));  // takes every touch while loading
    GameObject& picture = Fill(panel, "background_img");
    MapArt& art = picture.AddComponent<MapArt>();
    art.SetRadius(0.0f);
    art.raycastTarget = false;
    AddImage(Fill(panel, "shade"), "menu_vignette").raycastTarget = false;

    GameObject& logo = Box(panel, "logo", kTop, {0.0f, -90.0f}, {1000.0f, 140.0f});
    AddLocalized(logo, "Game_Title", {110.0f, true, kWhite, engine::Text::Alignment::MiddleCenter});
    GameObject& label = Box(panel, "loading_label", kBottom, {0.0f, 150.0f}, {800.0f, 60.0f});
    AddLocalized(label, "Load_Loading", {kBodySize, true, kWhite, engine::Text::Alignment::MiddleCenter});
    GameObject& track = Box(panel, "load_bar", kBottom, {0.0f, 100.0f}, {900.0f, 22.0f});
    AddImage(track, "pill", Hex(0xFFFFFF, 0.18f)).raycastTarget = false;
    GameObject& fill = Fill(track, "fill");
    engine::Image& fillImage = AddImage(fill, "pill", kOrange);
    fillImage.raycastTarget = false;
    fillImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
    fillImage.SetFillAmount(0.0f);
    SliderImage& slider = fill.AddComponent<SliderImage>();

    LoadingView& view = panel.AddComponent<LoadingView>();
    view.handler = &handler;
    view.background = &art;
    view.barFill = &fillImage;
    view.bar = &slider;

    // The closing overlay: the loading screen's dark fades away over the new scene in half a second.
    GameObject& overlay = Fill(root, "load_overlay");
    // Lets touches through to the new scene while the dark is still fading.
    overlay.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
    AddImage(overlay, "solid", Hex(0x070B14)).raycastTarget = false;
    engine::Animator& animator = overlay.AddComponent<engine::Animator>();
    animator.AddState(engine::Animator::Fade("EndLoad", LoadSceneHandler::kCloseAnimaSeconds, 1.0f, 0.0f));
    overlay.AddComponent<PlayOnEnable>().animator = &animator;

    panel.SetActive(false);
    overlay.SetActive(false);
    handler.loadPanel = &panel;
    handler.background_img = &picture;
    // Cleared first so that a repeated build does not double the list; its positions then match
    // the picture numbers that Refresh passes to SetPicture.
    handler.background.clear();
    for (int i = 0; i < MapArt::kPictureCount; ++i) handler.background.push_back("load_" + std::to_string(i));
    handler.anim = &overlay;
    handler.slider = &slider;
}

}  // namespace game
