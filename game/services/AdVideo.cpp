/*
 * Draws the rewarded video and advances the ad service that decides when it is shown. Awake builds
 * the whole view once and leaves it hidden. Each Update polls the service, then compares its state
 * with `open_` to open or hide the view, and while showing refreshes the bar and the countdown.
 * Closing goes the other way round: the button only tells the service, and the view follows when
 * the state changes. So the service holds the truth, and this component keeps just what it last
 * displayed.
 */
#include "game/services/AdVideo.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "engine/services/AdService.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

using engine::AdService;
using engine::GameObject;
using engine::Image;
using engine::Text;
using glm::vec2;

constexpr vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec4 kAccent{1.0f, 0.541f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kMuted{0.72f, 0.78f, 0.88f, 1.0f};
constexpr glm::vec4 kCoin{1.0f, 0.80f, 0.20f, 1.0f};

void RegisterSprites() {
    auto add = [](const char* name, engine::Sprite::Kind kind, glm::vec4 fill, glm::vec4 fillTo,
                  float radius) {
        // A name already registered is left as it is, so a second Awake does not add it again.
        if (engine::SpriteLibrary::Has(name))
            return;
        engine::Sprite s;
        s.name = name;
        s.kind = kind;
        s.fill = fill;
        s.fillTo = fillTo;
        s.radius = radius;
        engine::SpriteLibrary::Add(s);
    };
    using Kind = engine::Sprite::Kind;
    // Only the backdrop blends two colours; the others pass the same colour twice.
    add("ads_backdrop", Kind::Gradient, {0.04f, 0.07f, 0.14f, 1.0f}, {0.10f, 0.05f, 0.10f, 1.0f}, 0.0f);
    add("ads_card", Kind::Panel, {0.08f, 0.12f, 0.20f, 0.92f}, {0.08f, 0.12f, 0.20f, 0.92f}, 28.0f);
    add("ads_bar", Kind::Pill, {1.0f, 1.0f, 1.0f, 0.16f}, {1.0f, 1.0f, 1.0f, 0.16f}, 0.0f);
    add("ads_bar_fill", Kind::Pill, kAccent, kAccent, 0.0f);
    add("ads_tag", Kind::Pill, {0.0f, 0.0f, 0.0f, 0.45f}, {0.0f, 0.0f, 0.0f, 0.45f}, 0.0f);
    add("ads_close", Kind::Circle, {1.0f, 1.0f, 1.0f, 0.92f}, {1.0f, 1.0f, 1.0f, 0.92f}, 0.0f);
}

// Creates a child placed by anchor, offset from it and size, in that order. Anchors run from 0 to
// 1 with y upwards: {0, 1} is the parent's top left corner, so offsets there point right and down,
// as in {150, -60}.
GameObject& Node(const char* name, GameObject& parent, vec2 anchor, vec2 at, vec2 size) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.AddComponent<engine::RectTransform>().Place(anchor, at, size);
    return o;
}

Image& Picture(GameObject& o, const char* sprite, glm::vec4 color = kWhite) {
    Image& image = o.AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    // Pictures let touches through; otherwise the cross drawn over the close button would take the
    // touches meant for it.
    image.raycastTarget = false;
    return image;
}

// Always anchored to the parent's centre; a label that belongs elsewhere has to be placed again
// afterwards, as the countdown is.
Text& Label(const char* name, GameObject& parent, vec2 at, vec2 size, float fontSize, glm::vec4 color) {
    Text& label = Node(name, parent, kCentre, at, size).AddComponent<Text>();
    label.SetFontSize(fontSize);
    label.SetAlignment(Text::Alignment::MiddleCenter);
    label.SetWrap(false);
    label.SetColor(color);
    return label;
}

}  // namespace

void AdVideo::Awake() {
    RegisterSprites();
    // Canvases are drawn from scene roots: the video is a root of its own that survives every load.
    GameObject& canvas = GameObject::Create(*gameObject().scene(), "ads_video");
    canvas.AddComponent<engine::Canvas>().sortOrder = 200;  // over every screen, the loading screen included
    GameObject::DontDestroyOnLoad(canvas);
    canvas.AddComponent<engine::RectTransform>().Stretch();
    // The backdrop takes every touch, so nothing under the video reacts while it plays.
    canvas.AddComponent<Image>().SetSprite("ads_backdrop");

    GameObject& card = Node("ads_card", canvas, kCentre, {0.0f, 40.0f}, {1280.0f, 620.0f});
    Picture(card, "ads_card");
    title_ = &Label("ads_title", card, {0.0f, 200.0f}, {1200.0f, 130.0f}, 110.0f, kAccent);
    title_->SetBold(true);
    title_->SetText("RUSHLANE");
    line_ = &Label("ads_line", card, {0.0f, 90.0f}, {1200.0f, 70.0f}, 40.0f, kWhite);
    for (int i = 0; i < 3; ++i) {
        // The three icons stand at x = -300, 0 and 300. The sprite given here is a placeholder, as
        // Open sets all three.
        GameObject& icon = Node("ads_icon", card, kCentre,
                                {-300.0f + 300.0f * static_cast<float>(i), -110.0f}, {170.0f, 170.0f});
        icons_[i] = &Picture(icon, "icon_car");
    }

    GameObject& tag = Node("ads_tag", canvas, {0.0f, 1.0f}, {150.0f, -60.0f}, {220.0f, 56.0f});
    Picture(tag, "ads_tag");
    tag_ = &Label("ads_tag_t", tag, {0.0f, 0.0f}, {220.0f, 56.0f}, 26.0f, kMuted);

    GameObject& bar = Node("ads_progress", canvas, {0.5f, 0.0f}, {0.0f, 110.0f}, {1280.0f, 22.0f});
    Picture(bar, "ads_bar");
    progress_ =
        &Picture(Node("ads_progress_fill", bar, kCentre, {0.0f, 0.0f}, {1280.0f, 22.0f}), "ads_bar_fill");
    progress_->SetFillMethod(Image::FillMethod::Horizontal);
    progress_->SetFillAmount(0.0f);
    countdown_ = &Label("ads_countdown", canvas, {0.0f, 0.0f}, {800.0f, 50.0f}, 30.0f, kMuted);
    // Moves the countdown from the centre to the bottom edge, just above the bar: 165 up against
    // the bar's 110.
    countdown_->gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 165.0f},
                                                                          {800.0f, 50.0f});

    GameObject& close = Node("ads_close_button", canvas, {1.0f, 1.0f}, {-80.0f, -80.0f}, {96.0f, 96.0f});
    close.AddComponent<Image>().SetSprite("ads_close");
    // Hides nothing itself: Update closes the view once the service has left its Showing state.
    close.AddComponent<engine::Button>().onClick.AddListener([] { AdService::Close(); });
    close.AddComponent<engine::FocusHint>().first = true;  // the keys' way out once it shows
    Picture(Node("icon", close, kCentre, {0.0f, 0.0f}, {52.0f, 52.0f}), "icon_close",
            {0.05f, 0.07f, 0.12f, 1.0f});
    close_ = &close;
    close.SetActive(false);

    canvas_ = &canvas;
    canvas.SetActive(false);
}

// The canvas is a separate root that outlives scene loads, so it does not go with this object and
// must be destroyed here.
void AdVideo::OnDestroy() {
    if (canvas_)
        GameObject::Destroy(*canvas_);
    canvas_ = nullptr;
}

void AdVideo::Open() {
    // Garage and maps take turns; the texts are read as the video opens, in the language of the moment.
    const bool garage = shows_++ % 2 == 0;
    line_->SetText(engine::LocalizationTable::Get(garage ? "Ads_PromoGarage" : "Ads_PromoMaps"));
    tag_->SetText(engine::LocalizationTable::Get("Ads_Tag"));
    static constexpr const char* kGarage[3] = {"icon_car", "icon_gear", "icon_trophy"};
    static constexpr const char* kMaps[3] = {"icon_map_pin", "icon_steering_wheel", "icon_coin"};
    for (int i = 0; i < 3; ++i) {
        icons_[i]->SetSprite(garage ? kGarage[i] : kMaps[i]);
        // The last icon, a trophy or a coin, is tinted gold.
        icons_[i]->SetColor(i == 2 ? kCoin : kWhite);
    }
    // No countdown value is negative, so -1 makes the next Update write the text, replacing what
    // the previous video left there.
    shownSeconds_ = -1;
    close_->SetActive(false);
    canvas_->SetActive(true);
    open_ = true;
}

void AdVideo::Update() {
    // Polled on every frame, even with no video showing, and with unscaled time, so that a paused
    // game does not stop the video.
    AdService::Poll(engine::Time::unscaledDeltaTime());
    const bool showing = AdService::state() == AdService::State::Showing;
    // Opens once per showing: Open sets `open_`, which stays set until the state changes.
    if (showing && !open_)
        Open();
    if (!showing) {
        if (open_) {
            canvas_->SetActive(false);
            open_ = false;
        }
        return;
    }
    progress_->SetFillAmount(AdService::progress());
    // Once the reward is earned the countdown is over. The close button's own state tells whether
    // the switch was made, so the text is set only once.
    if (AdService::rewardEarned()) {
        if (!close_->activeSelf()) {
            close_->SetActive(true);
            countdown_->SetText(engine::LocalizationTable::Get("Ads_Earned"));
        }
        return;
    }
    // Rounded up, so a started second counts as whole: a 10-second video at progress 0.25 has 7.5
    // seconds left and shows 8.
    const int left = static_cast<int>(std::ceil(AdService::kVideoSeconds * (1.0f - AdService::progress())));
    // The text is looked up and formatted only when the whole second changes, not on every frame.
    if (left != shownSeconds_) {
        shownSeconds_ = left;
        countdown_->SetText(
            engine::text::Format(engine::LocalizationTable::Get("Ads_RewardIn"), {engine::text::Int(left)}));
    }
}

}  // namespace game
