// Renders every car, traffic kind, a stretch of each map's road and the menu backdrop offscreen to PNGs,
// through the game's own objects, renderers and lights, so the content can be looked at. Usage:
// content_preview [OUTPUT_DIR [cars|traffic|roads|backdrop]]   (default /tmp/content, everything)

#include <cstdio>
#include <filesystem>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/scenes/content/CarStyle.h"
#include "game/scenes/content/Content.h"

namespace {

using engine::GameObject;

// Creates a camera at eye that looks at target. An unturned camera looks along +z: the yaw turns
// that towards the target's compass direction, and the pitch, applied first, tilts it, negated
// because a positive turn about x points +z downwards. A target straight ahead on +z gives no
// rotation. eye and target must differ, or the direction cannot be normalised.
GameObject& MakeCamera(const glm::vec3& eye, const glm::vec3& target, float fov, float far = 400.0f) {
    GameObject& go = GameObject::Create("camera");
    engine::Camera& cam = go.AddComponent<engine::Camera>();
    cam.fieldOfView = fov;
    cam.farClipPlane = far;
    const glm::vec3 f = glm::normalize(target - eye);
    go.transform().SetPosition(eye);
    go.transform().SetRotation(glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(-std::asin(f.y), glm::vec3(1, 0, 0)));
    return go;
}

// Renders the scene as it stands and saves the picture. Callers below ignore the result, so one
// failed file is reported and the remaining shots still run.
bool Shot(engine::RenderSystem& rs, const std::filesystem::path& file) {
    rs.Render();
    std::string error;
    if (!rs.Screenshot(file, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    std::printf("wrote %s (%d items)\n", file.c_str(), rs.itemCount());
    return true;
}

}  // namespace

// Each block builds its own scene from scratch and can run alone. A second argument that matches
// no block renders nothing.
int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "/tmp/content";
    const std::string only = argc > 2 ? argv[2] : "";
    // Creates missing parent directories too, accepts an existing one, and throws if it cannot
    // create the path.
    std::filesystem::create_directories(out);
    // Declared before the render system, so it is destroyed after it.
    engine::Engine services;
    engine::WindowOptions options;
    options.mode = engine::WindowOptions::Mode::Offscreen;
    options.width = 960;
    options.height = 540;
    std::string error;
    auto rs = engine::RenderSystem::Create(options, error);
    if (!rs) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Called before each scene is built, so objects from the previous one do not show up in the
    // next picture.
    auto fresh = [] { engine::Loop::Reset(); };

    if (only.empty() || only == "cars") {
        int k = 0;
        for (const game::CarStyle& style : game::PlayerCarStyles()) {
            fresh();
            game::BuildSun(0);
            GameObject& ground = GameObject::Create("ground");
            // Moves only the road surface, so that the car at the origin stands in the lane at x =
            // -1.3 and halfway along the segment.
            game::BuildRoadSegment(ground, 0, 0).surface->transform().SetLocalPosition({1.3f, 0.0f, -75.0f});
            GameObject& car = GameObject::Create("car");
            // k++ gives each car a different first material value: 0, 0.07, 0.14 and so on.
            game::BuildCarModel(car, style.model,
                                game::MakeBodyMaterial(0.07f * static_cast<float>(k++), 0.5f));
            const std::string name(style.model);
            GameObject& cam = MakeCamera({5.5f, 2.4f, 6.5f}, {0, 0.6f, 0}, 24.0f);
            Shot(*rs, out / (name + "_front.png"));
            // The front camera is destroyed before the rear one is created, so that the second
            // shot has a single viewpoint. The other blocks do the same.
            GameObject::Destroy(cam);
            MakeCamera({-4.5f, 2.6f, -7.0f}, {0, 0.6f, 0}, 24.0f);
            Shot(*rs, out / (name + "_rear.png"));
        }
    }
    if (only.empty() || only == "traffic") {
        fresh();
        game::BuildSun(0);
        GameObject& ground = GameObject::Create("ground");
        game::BuildRoadSegment(ground, 0, 0);
        // Here the whole segment moves, props included, to centre it on the origin.
        ground.transform().SetPosition({0, 0, -75.0f});
        for (int k = 0; k < game::kTrafficKindCount; ++k) {
            GameObject& car = GameObject::Create("traffic");
            // Four vehicles to a row, 2.5 apart, then a new row 12 farther on: kind 3 stands at x
            // = 3.7, kind 4 at x = -3.8, z = 12.
            car.transform().SetPosition(
                {-3.8f + 2.5f * static_cast<float>(k % 4), 0, 12.0f * static_cast<float>(k / 4)});
            // The cast relies on the kinds being numbered from 0 without gaps, and
            // kTrafficKindCount has to grow with the enum for a new kind to appear here.
            game::BuildTrafficCar(car, static_cast<game::TrafficKind>(k), k);
        }
        GameObject& cam = MakeCamera({9.0f, 7.0f, 20.0f}, {0, 1.0f, 4.0f}, 45.0f);
        Shot(*rs, out / "traffic_front.png");
        GameObject::Destroy(cam);
        MakeCamera({-9.0f, 7.0f, -14.0f}, {0, 1.0f, 4.0f}, 45.0f);
        Shot(*rs, out / "traffic_rear.png");
    }
    if (only.empty() || only == "roads") {
        for (int map = 0; map < game::MapTheme::kMapCount; ++map) {
            fresh();
            game::BuildSun(map);
            for (int seg = 0; seg < 4; ++seg) {
                GameObject& s = GameObject::Create("segment");
                // Segments start at -30, 120, 270 and 420, end to end. The first begins behind
                // both cameras, and the row runs well past their far plane of 200. The segment
                // number is also the seed, so the props differ.
                s.transform().SetPosition({0, 0, -30.0f + 150.0f * static_cast<float>(seg)});
                game::BuildRoadSegment(s, map, static_cast<std::uint32_t>(seg));
            }
            GameObject& player = GameObject::Create("player");
            player.transform().SetPosition({-1.3f, 0, 0});
            game::BuildCarModel(player, "coupe", game::MakeBodyMaterial(0.58f, 0.5f));
            const game::TrafficKind kinds[] = {game::TrafficKind::FamilyCar, game::TrafficKind::Bus,
                                               game::TrafficKind::BoxTruck, game::TrafficKind::Van,
                                               game::TrafficKind::Pickup};
            // Read in step with kinds: all three arrays need the five entries the loop below
            // counts. The x values are the road's lane centres.
            const float lanes[] = {3.8f, 1.3f, -3.8f, -1.3f, 3.8f}, zs[] = {14, 26, 34, 48, 60};
            for (int k = 0; k < 5; ++k) {
                GameObject& t = GameObject::Create("traffic");
                t.transform().SetPosition({lanes[k], 0, zs[k]});
                // Adding map changes the last argument from one road to the next for the same
                // kind.
                game::BuildTrafficCar(t, kinds[k], k + map);
            }
            const std::string base = "road_" + std::to_string(map);
            // Behind the player's car and in its lane; the second camera looks down from the
            // right.
            GameObject& cam = MakeCamera({-1.3f, 2.7f, -6.0f}, {-1.3f, 1.2f, 8.0f}, 60.0f, 200.0f);
            Shot(*rs, out / (base + ".png"));
            GameObject::Destroy(cam);
            MakeCamera({12.0f, 9.0f, -10.0f}, {0.0f, 0.0f, 25.0f}, 60.0f, 200.0f);
            Shot(*rs, out / (base + "_high.png"));
        }
    }
    if (only.empty() || only == "backdrop") {
        fresh();
        GameObject& menu = GameObject::Create("menu");
        game::MenuBackdrop b = game::BuildMenuBackdrop(menu);
        game::SetBackdropCar(b, "hatch", game::MakeBodyMaterial(0.3f, 0.5f));
        // Set a second time before the only shot, so the picture shows what replacing a car leaves
        // behind.
        game::SetBackdropCar(b, "sport", game::MakeBodyMaterial(0.0f, 0.6f));
        b.turntable->transform().SetLocalEulerAngles({0.0f, -150.0f, 0.0f});
        MakeCamera({0.0f, 1.6f, -6.5f}, {0, 0.7f, 0}, 45.0f);
        Shot(*rs, out / "backdrop.png");
    }
    // Clears the last scene while the render system and the services still exist.
    fresh();
    return 0;
}
