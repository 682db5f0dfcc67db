/*
 * Supplies the materials and meshes from which cars, traffic and roads are assembled. Fixed looks
 * come from a recipe table and are made lazily, one shared instance per kind, so a change to one
 * shows on every model using it. Body paint is the exception: each call makes a new material,
 * which can be repainted without touching other cars. Geometry becomes a mesh by copying its
 * vertices in order, with null standing for an empty part.
 */
#include "game/scenes/content/ContentMaterials.h"

#include <array>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/scenes/content/Content.h"

namespace game {

namespace {

// The enumerator's value picks the row, so kRecipes must list its rows in the order of
// ContentMaterial.
std::shared_ptr<engine::Material> Make(ContentMaterial which) {
    struct Recipe {
        const char* name;
        const char* shader;
        float glossiness, metallic, clearCoat;
    };
    static constexpr Recipe kRecipes[] = {
        {"content_glass", "Standard", 0.9f, 0.2f, 1.0f},
        {"content_trim", "Standard", 0.45f, 0.1f, 0.0f},
        {"content_lamp", "Unlit", 0.0f, 0.0f, 0.0f},
        {"content_wheel", "Standard", 0.3f, 0.2f, 0.0f},
        {"content_traffic_paint", "Standard", 0.6f, 0.2f, 0.5f},
        {"content_road", "Mobile", 0.1f, 0.0f, 0.0f},
        {"content_roadside", "Mobile", 0.1f, 0.0f, 0.0f},
        {"content_glow", "Unlit", 0.0f, 0.0f, 0.0f},
        {"content_wet_road", "Standard", 0.55f, 0.1f, 0.25f},
        {"content_studio_floor", "Standard", 0.8f, 0.3f, 0.6f},
        {"content_studio_metal", "Standard", 0.6f, 0.6f, 0.0f},
        {"content_studio_glass", "Transparent", 0.9f, 0.2f, 0.8f},
    };
    const Recipe& r = kRecipes[static_cast<size_t>(which)];
    auto m = engine::Material::Create(r.shader);
    m->name = r.name;
    // White is a neutral tint, as the shared materials leave the colouring to the vertex colours.
    m->SetColor("_Color", glm::vec4(1.0f));
    m->SetFloat("_Glossiness", r.glossiness);
    m->SetFloat("_Metallic", r.metallic);
    m->SetFloat("_ClearCoat", r.clearCoat);
    // The stand's top lets a fifth of what lies beneath (the car's reflection) through.
    if (which == ContentMaterial::StudioGlass)
        m->SetFloat("_Transparency", 0.8f);
    return m;
}

}  // namespace

std::shared_ptr<engine::Material> SharedMaterial(ContentMaterial which) {
    // A new enumerator needs a larger array here as well as a new row in kRecipes; both are
    // indexed without a range check.
    static std::array<std::shared_ptr<engine::Material>, 12> materials;
    auto& slot = materials[static_cast<size_t>(which)];
    if (!slot)
        slot = Make(which);
    return slot;
}

std::shared_ptr<engine::Mesh> ToMesh(const ModelGeometry& geometry) {
    if (geometry.empty())
        return nullptr;
    std::vector<engine::Vertex> vertices;
    vertices.reserve(geometry.vertices().size());
    for (const ModelGeometry::Vertex& v : geometry.vertices()) {
        engine::Vertex out;
        out.position = v.position;
        out.normal = v.normal;
        out.color = v.color;
        vertices.push_back(out);
    }
    // Triangles in the soup share no vertices, so the indices just count up: 0, 1, 2 for the first
    // triangle, 3, 4, 5 for the second.
    std::vector<std::uint32_t> indices(vertices.size());
    for (std::uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
    return std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<engine::Material> MakeBodyMaterial(float hue, float metallic) {
    auto m = engine::Material::Create("Standard");
    m->name = "car_body";
    m->SetFloat("_Metallic", metallic);
    m->SetFloat("_Glossiness", 0.85f);
    m->SetFloat("_ClearCoat", 1.0f);
    // Called after the finish is set, so ApplyPaint finds positive values and changes only the
    // colour.
    ApplyPaint(*m, hue);
    return m;
}

void ApplyPaint(engine::Material& body, float hue) {
    body.SetColor("_Color", PaintColor(hue));
    // The clear coat is what makes the deep value-0.4 paint read as glossy lacquer rather than flat colour.
    if (body.GetFloat("_ClearCoat") <= 0.0f)
        body.SetFloat("_ClearCoat", 1.0f);
    // Only a value of zero or less is replaced: a gloss of 0.5 stays 0.5, while 0 becomes 0.85.
    if (body.GetFloat("_Glossiness") <= 0.0f)
        body.SetFloat("_Glossiness", 0.85f);
}

}  // namespace game
