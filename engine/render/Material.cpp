/*
 * Keeps a material's shader name and a list of named properties, searched from front to back. The
 * setters go through Get, which reuses or adds an entry, so each name occurs once; the getters go
 * through Find and fall back to a default when the name is absent or holds another type.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

namespace engine {

Material::Material(std::string_view shader) : shader_(shader) {}

std::shared_ptr<Material> Material::Create(std::string_view shader) {
    return std::make_shared<Material>(shader);
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(shader_);
    copy->name = name;
    copy->properties_ = properties_;
    // OpenGL gives no program the name 0, so the uniform location copied with the entry matches
    // none.
    for (Property& p : copy->properties_) p.cachedProgram = 0;
    return copy;
}

const Material::Property* Material::Find(std::string_view property) const {
    for (const Property& p : properties_)
        if (p.name == property)
            return &p;
    return nullptr;
}

Material::Property& Material::Get(std::string_view property, PropertyType type) {
    for (Property& p : properties_)
        if (p.name == property) {
            // An existing entry takes the new type but keeps its other fields: a colour set over a
            // texture still holds the pointer, though GetTexture then returns nullptr.
            p.type = type;
            return p;
        }
    Property& p = properties_.emplace_back();
    p.name = std::string(property);
    p.type = type;
    return p;
}

void Material::SetColor(std::string_view property, const glm::vec4& color) {
    Get(property, PropertyType::Color).value = color;
}

void Material::SetFloat(std::string_view property, float value) {
    Get(property, PropertyType::Float).value = glm::vec4(value, 0.0f, 0.0f, 0.0f);
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    Get(property, PropertyType::Texture).texture = std::move(texture);
}

glm::vec4 Material::GetColor(std::string_view property) const {
    const Property* p = Find(property);
    return p && p->type == PropertyType::Color ? p->value : glm::vec4(1.0f);
}

float Material::GetFloat(std::string_view property) const {
    const Property* p = Find(property);
    return p && p->type == PropertyType::Float ? p->value.x : 0.0f;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const Property* p = Find(property);
    return p && p->type == PropertyType::Texture ? p->texture : nullptr;
}

}  // namespace engine
