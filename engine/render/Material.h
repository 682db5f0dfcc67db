#pragma once
/// Surface properties set by name and a shader chosen by name. Materials are shared (std::shared_ptr): a
/// change shows on every renderer that uses the material. Pure data, usable headless.
///
/// Shaders: "Standard" (lit, clear-coat highlight and reflection of "_Cube" or of the sky), "Mobile" (lit,
/// highlight without reflection), "Unlit" (colour and fog only), "Transparent" (lit, blended, drawn after
/// the opaque objects). Properties read by the shaders (defaults in brackets): "_Color" (white) multiplies
/// the vertex colours, "_Glossiness" (0.5), "_Metallic" (0), "_ClearCoat" (0, car paint 1), "_Emission" (0: 1
/// makes the colour glow, for lamps and signs), "_Transparency" (1: the opacity of "Transparent"),
/// "_BlurLevel" (0), textures "_MainTex" and "_Cube". Other names are kept and passed to uniforms of that
/// name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Texture;

class Material {
public:
    enum class PropertyType { Color, Float, Texture };
    struct Property {
        std::string name;
        PropertyType type = PropertyType::Float;
        glm::vec4 value{0.0f};  // a float lives in value.x
        std::shared_ptr<Texture> texture;
        // Uniform location cache for the program it was looked up in.
        mutable unsigned cachedProgram = 0;
        mutable unsigned cachedGeneration = 0;
        mutable int location = -1;
        mutable int flagLocation = -1;  // "_Has" + name for textures
    };

    explicit Material(std::string_view shader = "Standard");
    static std::shared_ptr<Material> Create(std::string_view shader = "Standard");
    /// A copy with its own properties (textures stay shared).
    std::shared_ptr<Material> Clone() const;

    std::string name;

    void SetShader(std::string_view shader) { shader_ = std::string(shader); }
    const std::string& shader() const { return shader_; }
    /// Blended after the opaque objects ("Transparent").
    bool transparent() const { return shader_ == "Transparent"; }

    void SetColor(std::string_view property, const glm::vec4& color);
    void SetFloat(std::string_view property, float value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    /// Values of unset properties: white, 0, nullptr.
    glm::vec4 GetColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const { return Find(property) != nullptr; }

    const std::vector<Property>& properties() const { return properties_; }

private:
    const Property* Find(std::string_view name) const;
    Property& Get(std::string_view name, PropertyType type);

    std::string shader_;
    std::vector<Property> properties_;
};

}  // namespace engine
