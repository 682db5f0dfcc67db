// Frame cost offscreen at 1280x720: an empty frame (clear, post pass, present), a road scene of ~300
// items, and the same road with drivers' route lines on it (one, and eight).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <span>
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

// Road pieces, cars and trees down a straight road, in the order a level gathers them.
struct RoadScene {
    std::shared_ptr<engine::Mesh> car, tree, road;
    std::shared_ptr<engine::Material> paint, ground;
    std::vector<engine::DrawItem> items;
};

RoadScene MakeRoad() {
    RoadScene scene;
    engine::MeshBuilder carBuilder;
    carBuilder.BevelBox({1.8f, 0.6f, 4.2f}, 0.12f, glm::vec4(1.0f));
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.3f, 1.3f})
            carBuilder.Wheel(0.35f, 0.25f, {0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.8f, 0.8f, 1},
                             glm::translate(glm::mat4(1.0f), {x, -0.2f, z}));
    scene.car = carBuilder.Build();
    scene.tree = engine::MeshBuilder().Cone(1.4f, 3.0f, 7, {0.2f, 0.5f, 0.25f, 1}).Build();
    scene.road = engine::MeshBuilder().Plane({10.0f, 20.0f}, {0.23f, 0.24f, 0.26f, 1}).Build();
    scene.paint = engine::Material::Create("Standard");
    scene.paint->SetFloat("_ClearCoat", 1.0f);
    scene.ground = engine::Material::Create("Mobile");
    const engine::Mesh* car = scene.car.get();
    const engine::Mesh* tree = scene.tree.get();
    const engine::Mesh* road = scene.road.get();
    const engine::Material* paint = scene.paint.get();
    const engine::Material* ground = scene.ground.get();
    std::vector<engine::DrawItem>& items = scene.items;
    for (int i = 0; i < 300; ++i) {
        const float z = static_cast<float>(i / 3) * 6.0f;
        switch (i % 3) {
            case 0:
                items.push_back({road, ground, glm::translate(glm::mat4(1.0f), {0, 0, z})});
                break;
            case 1:
                items.push_back({car, paint,
                                 glm::translate(glm::mat4(1.0f), {(i % 4) * 2.5f - 3.8f, 0.55f, z}), 1, true,
                                 true});
                break;
            default:
                items.push_back({tree, ground, glm::translate(glm::mat4(1.0f), {9, 0, z})});
                break;
        }
    }
    return scene;
}

// Draws the road (and `lines`) through the chase camera, frame after frame.
void DrawRoad(benchmark::State& state, std::span<const engine::LineItem> lines) {
    Context& c = Context::Get();
    if (!c.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const RoadScene scene = MakeRoad();
    const std::vector<engine::DrawItem>& items = scene.items;
    std::vector<std::uint8_t> visible(items.size());
    const engine::CameraView cam = Chase();
    for (auto _ : state) {
        std::fill(visible.begin(), visible.end(), 0);
        c.renderer->BeginFrame();
        c.renderer->RenderCamera(cam, items, visible, lines);
        c.renderer->EndScene();
        c.renderer->Present();
    }
    state.counters["drawn"] = c.renderer->stats().drawCalls;
    state.counters["lines"] = c.renderer->stats().lines;
}

void BM_RoadFrame300Items(benchmark::State& state) {
    DrawRoad(state, {});
}
BENCHMARK(BM_RoadFrame300Items)->Unit(benchmark::kMillisecond);

// A driver's looped route on a service road beside the carriageway: 48 corners, 0.4 units wide; `count`
// such routes side by side.
void BM_RoadFrameWithRoutes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::vector<glm::vec3>> routes(static_cast<size_t>(count));
    std::vector<engine::LineItem> lines;
    for (int r = 0; r < count; ++r) {
        std::vector<glm::vec3>& points = routes[static_cast<size_t>(r)];
        const float x = -7.0f - 1.5f * static_cast<float>(r);
        for (int i = 0; i < 24; ++i) points.push_back({x, 0.05f, 4.0f * static_cast<float>(i)});
        for (int i = 23; i >= 0; --i) points.push_back({x - 1.0f, 0.05f, 4.0f * static_cast<float>(i)});
        engine::LineItem line;
        line.points = points;
        line.startWidth = line.endWidth = 0.4f;
        line.startColor = {1.0f, 0.8f, 0.1f, 1.0f};
        line.endColor = {1.0f, 0.3f, 0.1f, 1.0f};
        line.loop = true;
        line.center = {x - 0.5f, 0.05f, 46.0f};
        line.radius = 47.0f;
        lines.push_back(line);
    }
    DrawRoad(state, lines);
}
BENCHMARK(BM_RoadFrameWithRoutes)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
