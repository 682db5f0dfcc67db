#pragma once
// A fresh engine with one canvas on its UI system; window 1920x1080 unless a test changes it.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <glm/vec2.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::SetWindowSize(1920, 1080);
        root = &GameObject::Create("Canvas");
        canvas = &root->AddComponent<Canvas>();
    }

    static void Frame() { Loop::Frame(1.0f / 60.0f); }

    /// A UI object of fixed size at an anchor point of its parent.
    GameObject& Make(const char* name, GameObject* parent = nullptr, glm::vec2 size = {100, 100},
                     glm::vec2 position = {0, 0}, glm::vec2 anchor = {0.5f, 0.5f}) {
        GameObject& o = GameObject::Create(name, &(parent ? parent : root)->transform());
        o.AddComponent<RectTransform>().Place(anchor, position, size);
        return o;
    }
    Image& MakeImage(const char* name, GameObject* parent = nullptr, glm::vec2 size = {100, 100},
                     glm::vec2 position = {0, 0}) {
        return Make(name, parent, size, position).AddComponent<Image>();
    }

    /// The window pixel at a canvas point of the test canvas.
    glm::vec2 Screen(glm::vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
    /// The window pixel at the middle of an object, from a fresh layout.
    glm::vec2 CentreOf(GameObject& o) {
        auto* rt = o.GetComponent<RectTransform>();
        rt->Refresh();
        return Screen(rt->localToCanvas().Apply(rt->rect().center()));
    }
    static void Pointer(PointerInput::Type type, glm::vec2 screen, std::int64_t id = Input::kMouseId) {
        Input::InjectPointer({type, id, screen});
    }
    /// Down and up at one place, each delivered in its own frame.
    void Tap(glm::vec2 screen) {
        Pointer(PointerInput::Type::Down, screen);
        Frame();
        Pointer(PointerInput::Type::Up, screen);
        Frame();
    }
    GameObject* HitAt(glm::vec2 canvasPoint) {
        ui.Layout();
        return ui.layout().Raycast(Screen(canvasPoint)).object;
    }

    Engine services;
    UiSystem& ui = *UiSystem::Get();
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

/// A draw list that works without any GL context or ImGui frame.
struct OffscreenDrawList {
    ImDrawListSharedData shared;
    ImDrawList list{&shared};
    OffscreenDrawList() {
        shared.SetCircleTessellationMaxError(0.3f);
        shared.ClipRectFullscreen = ImVec4(-100000.0f, -100000.0f, 100000.0f, 100000.0f);
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTextureID(ImTextureID{});
    }
    /// Bounding box of the vertices from `first` on.
    void Bounds(int first, ImVec2& min, ImVec2& max) const {
        min = {1e30f, 1e30f};
        max = {-1e30f, -1e30f};
        for (int i = first; i < list.VtxBuffer.Size; ++i) {
            const ImVec2 p = list.VtxBuffer[i].pos;
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
    }
};

}  // namespace engine::testing
