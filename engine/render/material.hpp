#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Shader;
class Texture;

enum class BlendMode { Opaque, AlphaBlend, Additive, Premultiplied, Multiply };
enum class CullMode { Back, Front, Off };

// A shader plus the values of its properties. Every property is passed to
// the uniform of the same name ("_Color" -> uniform vec4 _Color); a property
// the material does not set reads as the shader's default. Copying a
// material copies its values (renderers do this for per-object instances).
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    // Material with Shader::Find(shaderName).
    static std::shared_ptr<Material> Create(const std::string& shaderName);

    std::string name;
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void set_shader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }

    // Fixed-function state the shader runs with.
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool zWrite = true;
    bool zTest = true;
    // Draw order: below 2500 opaque (drawn first), above it transparent
    // (drawn back to front). -1: from the blend mode (2000 or 3000).
    int renderQueue = -1;
    int effectiveRenderQueue() const;
    bool transparent() const { return effectiveRenderQueue() >= 2500; }

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetVector(std::string_view name, glm::vec4 value);
    void SetColor(std::string_view name, glm::vec4 value) { SetVector(name, value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    glm::vec4 GetVector(std::string_view name) const;
    glm::vec4 GetColor(std::string_view name) const { return GetVector(name); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    // The shader declares it, or it has been set on this material.
    bool HasProperty(std::string_view name) const;
    // Tiling and offset of a texture property, kept in NAME_ST as engines do.
    void SetTextureScale(std::string_view name, glm::vec2 scale);
    void SetTextureOffset(std::string_view name, glm::vec2 offset);

    // Shorthands for "_Color" and "_MainTex".
    glm::vec4 color() const { return GetColor("_Color"); }
    void set_color(glm::vec4 c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    struct Value {
        enum class Kind { Float, Vector, Texture } kind = Kind::Float;
        glm::vec4 v{0.0f};
        std::shared_ptr<Texture> texture;
    };
    const Value* Find(std::string_view name) const;
    const std::vector<std::pair<std::string, Value>>& values() const { return values_; }

private:
    Value& Slot(std::string_view name);

    std::shared_ptr<Shader> shader_;
    std::vector<std::pair<std::string, Value>> values_;  // few per material: a list beats a map
};

}  // namespace engine
