// Frame cost offscreen at 1280x720: an empty frame (clear, post pass, present) and a road scene of ~300
// items.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

struct Context {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    static Context& Get() {
        static Context c = [] {
            Context ctx;
            engine::WindowOptions options;
            options.mode = engine::WindowOptions::Mode::Offscreen;
            options.width = 1280;
            options.height = 720;
            std::string error;
            ctx.window = engine::Window::Create(options, error);
            if (ctx.window)
                ctx.renderer = engine::Renderer::Create(*ctx.window, error);
            return ctx;
        }();
        return c;
    }
};

engine::CameraView Chase() {
    engine::CameraView cam;
    cam.position = {0.0, 3.0, -7.0};
    cam.rotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));
    cam.farClip = 200.0f;
    return cam;
}

void BM_EmptyFrame(benchmark::State& state) {
    Context& c = Context::Get();
    if (!c.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const engine::CameraView cam = Chase();
    for (auto _ : state) {
        c.renderer->BeginFrame();
        c.renderer->RenderCamera(cam, {}, {});
        c.renderer->EndScene();
        c.renderer->Present();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_RoadFrame300Items(benchmark::State& state) {
    Context& c = Context::Get();
    if (!c.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::MeshBuilder carBuilder;
    carBuilder.BevelBox({1.8f, 0.6f, 4.2f}, 0.12f, glm::vec4(1.0f));
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.3f, 1.3f})
            carBuilder.Wheel(0.35f, 0.25f, {0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.8f, 0.8f, 1},
                             glm::translate(glm::mat4(1.0f), {x, -0.2f, z}));
    const auto car = carBuilder.Build();
    const auto tree = engine::MeshBuilder().Cone(1.4f, 3.0f, 7, {0.2f, 0.5f, 0.25f, 1}).Build();
    const auto road = engine::MeshBuilder().Plane({10.0f, 20.0f}, {0.23f, 0.24f, 0.26f, 1}).Build();
    auto paint = engine::Material::Create("Standard");
    paint->SetFloat("_ClearCoat", 1.0f);
    auto ground = engine::Material::Create("Mobile");
    std::vector<engine::DrawItem> items;
    for (int i = 0; i < 300; ++i) {
        const float z = static_cast<float>(i / 3) * 6.0f;
        switch (i % 3) {
            case 0:
                items.push_back({road.get(), ground.get(), glm::translate(glm::mat4(1.0f), {0, 0, z})});
                break;
            case 1:
                items.push_back({car.get(), paint.get(),
                                 glm::translate(glm::mat4(1.0f), {(i % 4) * 2.5f - 3.8f, 0.55f, z}), 1, true,
                                 true});
                break;
            default:
                items.push_back({tree.get(), ground.get(), glm::translate(glm::mat4(1.0f), {9, 0, z})});
                break;
        }
    }
    std::vector<std::uint8_t> visible(items.size());
    const engine::CameraView cam = Chase();
    for (auto _ : state) {
        std::fill(visible.begin(), visible.end(), 0);
        c.renderer->BeginFrame();
        c.renderer->RenderCamera(cam, items, visible);
        c.renderer->EndScene();
        c.renderer->Present();
    }
    state.counters["drawn"] = c.renderer->stats().drawCalls;
}
BENCHMARK(BM_RoadFrame300Items)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
