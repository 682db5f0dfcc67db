// A menu-sized canvas (about 300 widgets: panels, buttons with labels, sliders, a scroll list) run headless:
// the UI system's per-frame layout and input routing, its drawing into a draw list, and the heap allocations
// a steady frame makes (the goal is none).

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

// The counting operators below pair malloc with free; GCC cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Counts every call of the replaced operator new in the program, so a benchmark reads it before
// and after its loop and uses the difference. Relaxed order is enough because no other data is
// published through it.
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failed allocation here, so an empty
    // request asks for one byte. The default operator new[] calls this function, so arrays are
    // counted too.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

// Size comes before position here, while Place takes anchor, position, size. The default anchor is
// the parent's middle, so positions inside a panel are offsets from that panel's centre.
GameObject& Ui(const char* name, GameObject& parent, glm::vec2 size, glm::vec2 pos,
               glm::vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.AddComponent<RectTransform>().Place(anchor, pos, size);
    return o;
}

// The label stretches over its parent, so it needs no size or position of its own. The caller adds
// it to the object count, as count += 2 does for a button and its label.
void Label(GameObject& parent, const char* text) {
    GameObject& o = GameObject::Create("label_t", &parent.transform());
    o.AddComponent<RectTransform>().Stretch();
    Text& t = o.AddComponent<Text>();
    t.SetText(text);
    t.SetBestFit(true);
}

// Returns the number of objects built.
int BuildMenu() {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<Canvas>();
    int count = 1;
    // Top bar: coin counter, four icon buttons.
    GameObject& top = Ui("top_panel", root, {1920, 120}, {0, 0}, {0.5f, 1.0f});
    top.AddComponent<Image>().SetSprite("panel");
    count += 1;
    for (int i = 0; i < 4; ++i) {
        GameObject& b = Ui("top_button", top, {100, 100}, {-800.0f + 200.0f * static_cast<float>(i), 0});
        b.AddComponent<Image>().SetSprite("icon_gear");
        b.AddComponent<Button>();
        count += 1;
    }
    // Six panels of twelve buttons with labels, and two sliders each.
    for (int p = 0; p < 6; ++p) {
        // The column comes from p % 3 and the row from p < 3: panel 4 sits at (0, -220).
        GameObject& panel = Ui("panel", root, {600, 380},
                               {-600.0f + 600.0f * static_cast<float>(p % 3), p < 3 ? 200.0f : -220.0f});
        panel.AddComponent<Image>().SetSprite("panel");
        count += 1;
        for (int i = 0; i < 12; ++i) {
            // Three columns 190 apart and four rows 70 apart: button 7 has i % 3 = 1 and i / 3 =
            // 2, which puts it at (0, -10).
            GameObject& b = Ui(
                "button", panel, {170, 60},
                {-190.0f + 190.0f * static_cast<float>(i % 3), 130.0f - 70.0f * static_cast<float>(i / 3)});
            b.AddComponent<Image>().SetSprite("pill");
            b.AddComponent<Button>();
            Label(b, i % 2 ? "Купить <color=green>+4</color>" : "Play <size=20>now</size>");
            count += 2;
        }
        for (int s = 0; s < 2; ++s) {
            GameObject& o = Ui("slider", panel, {500, 30}, {0, -150.0f + 40.0f * static_cast<float>(s)});
            o.AddComponent<Image>();
            GameObject& fill = Ui("fill", o, {0, 0}, {0, 0});
            fill.AddComponent<Image>().SetSprite("gradient_orange");
            GameObject& handle = Ui("handle", o, {30, 0}, {0, 0});
            handle.AddComponent<Image>().SetSprite("circle");
            Slider& slider = o.AddComponent<Slider>();
            slider.fillRect = fill.GetComponent<RectTransform>();
            slider.handleRect = handle.GetComponent<RectTransform>();
            slider.SetValue(0.5f);
            count += 3;
        }
    }
    // A scroll list of 40 rows with an icon and a label each.
    GameObject& view = Ui("scroll", root, {400, 600}, {-200, 0}, {1.0f, 0.5f});
    view.AddComponent<Image>().SetSprite("panel");
    view.AddComponent<Mask>();
    // The height is 40 rows at a pitch of 90, 3600 in all, so it has to change together with the
    // row loop below. Anchor and pivot are both at the top centre, which lines the list's top edge
    // up with the view's.
    GameObject& content = Ui("content", view, {400, 40 * 90}, {0, 0}, {0.5f, 1.0f});
    content.GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.horizontal = false;
    count += 2;
    for (int r = 0; r < 40; ++r) {
        GameObject& row =
            Ui("row", content, {380, 80}, {0, -45.0f - 90.0f * static_cast<float>(r)}, {0.5f, 1.0f});
        row.AddComponent<Image>().SetSprite("cell");
        GameObject& icon = Ui("icon", row, {60, 60}, {-150, 0});
        icon.AddComponent<Image>().SetSprite("icon_trophy");
        Label(row, "Проехать 10 км");
        count += 3;
    }
    // One canvas, 5 objects in the top bar, 6 x 31 in the panels and 2 + 40 x 3 in the list make
    // 314.
    return count;
}

// Members are built in the order declared: services has to come first because ui dereferences
// UiSystem::Get() right after it, and it is destroyed last.
struct MenuWorld {
    Engine services;
    UiSystem& ui = *UiSystem::Get();
    int objects = 0;
    MenuWorld() {
        objects = BuildMenu();
        Loop::Run(3, 1.0f / 60.0f);  // wake, start, lay out and measure every label once
    }
};

// The world is built and warmed up before the baseline is read, so its own allocations stay out of
// the result. A plain counter is not divided by the iterations, hence the division by frames.
void BM_MenuFrameHeadless(benchmark::State& state) {
    MenuWorld world;
    long frames = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        Loop::Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["objects"] = world.objects;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, frames));
}
BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond);

// The tap point flips y, since the canvas counts upwards and the window downwards: 870 x 2/3 is
// 580, and 720 - 580 gives 140.
void BM_MenuFrameWithTaps(benchmark::State& state) {
    MenuWorld world;
    // The first button of the first panel: canvas (170, 870), at the headless 1280 x 720 window scale of 2/3.
    const glm::vec2 onButton{170.0f * 2.0f / 3.0f, 720.0f - 870.0f * 2.0f / 3.0f};
    long frames = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        // Even frames press and odd frames release, so one tap spans two frames and
        // allocs_per_frame is the mean over both.
        Input::InjectPointer({frames % 2 ? PointerInput::Type::Up : PointerInput::Type::Down, 1, onButton});
        Loop::Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, frames));
}
BENCHMARK(BM_MenuFrameWithTaps)->Unit(benchmark::kMicrosecond);

// No Loop::Frame runs inside the measured loop, so each pass draws the layout left by MenuWorld's
// warm-up frames.
void BM_MenuDraw(benchmark::State& state) {
    MenuWorld world;
    ImDrawListSharedData shared;
    shared.SetCircleTessellationMaxError(0.3f);
    shared.ClipRectFullscreen = ImVec4(0, 0, 1280, 720);
    // The list keeps a pointer to shared, which therefore has to be declared first and outlive it.
    ImDrawList list(&shared);
    long frames = 0;
    long vertices = 0;
    long before = 0;
    for (auto _ : state) {
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTextureID(ImTextureID{});
        if (frames == 2)
            before = allocations.load();  // the list's buffers have grown to size by then
        world.ui.Draw(&list);
        vertices = list.VtxBuffer.Size;
        ++frames;
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    // The two passes before the baseline are taken off the divisor: 100 passes give the
    // allocations of the last 98, divided by 98. With two passes or fewer no baseline was read, so
    // the result is 0.
    state.counters["allocs_per_frame"] =
        frames > 2 ? static_cast<double>(allocations.load() - before) / static_cast<double>(frames - 2) : 0.0;
}
BENCHMARK(BM_MenuDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
