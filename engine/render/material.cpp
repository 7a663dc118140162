/*
 * Holds a shader and a short list of named overrides for its properties. Setters go through Slot,
 * which finds or appends an entry; number getters look in the list first, then at the shader's
 * declared default, then fall back to zero. Textures skip the shader step and come back null when
 * unset.
 */
#include "engine/render/material.hpp"

#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    // Reads shader_ because the parameter has been moved from; a later set_shader leaves the name
    // as it is.
    if (shader_) name = shader_->name();
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    return std::make_shared<Material>(Shader::Find(shaderName));
}

int Material::effectiveRenderQueue() const {
    // An explicit queue wins over the blend mode: AlphaBlend with renderQueue 2450 counts as
    // opaque.
    if (renderQueue >= 0) return renderQueue;
    return blend == BlendMode::Opaque ? 2000 : 3000;
}

const Material::Value* Material::Find(std::string_view n) const {
    for (const auto& [key, value] : values_)
        if (key == n) return &value;
    return nullptr;
}

// The reference holds only until another new name is appended, which may move the list.
Material::Value& Material::Slot(std::string_view n) {
    for (auto& [key, value] : values_)
        if (key == n) return value;
    values_.emplace_back(std::string(n), Value{});
    return values_.back().second;
}

void Material::SetFloat(std::string_view n, float value) {
    Value& v = Slot(n);
    v.kind = Value::Kind::Float;
    v.v = glm::vec4(value, 0.0f, 0.0f, 0.0f);
    v.texture.reset();
}

void Material::SetVector(std::string_view n, glm::vec4 value) {
    Value& v = Slot(n);
    v.kind = Value::Kind::Vector;
    v.v = value;
    v.texture.reset();
}

void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> texture) {
    Value& v = Slot(n);
    v.kind = Value::Kind::Texture;
    v.texture = std::move(texture);
}

// A vector reads as its x; a name holding a texture reads as if unset.
float Material::GetFloat(std::string_view n) const {
    if (const Value* v = Find(n); v && v->kind != Value::Kind::Texture) return v->v.x;
    if (shader_)
        if (const ShaderProperty* p = shader_->FindProperty(n)) return p->defaultValue.x;
    return 0.0f;
}

glm::vec4 Material::GetVector(std::string_view n) const {
    if (const Value* v = Find(n); v && v->kind != Value::Kind::Texture) return v->v;
    if (shader_)
        if (const ShaderProperty* p = shader_->FindProperty(n)) return p->defaultValue;
    return glm::vec4(0.0f);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    if (const Value* v = Find(n); v && v->kind == Value::Kind::Texture) return v->texture;
    return nullptr;
}

bool Material::HasProperty(std::string_view n) const {
    return Find(n) || (shader_ && shader_->FindProperty(n));
}

void Material::SetTextureScale(std::string_view n, glm::vec2 scale) {
    std::string key = std::string(n) + "_ST";
    // Scale (2, 3) over a stored (1, 1, 0.5, 0) gives (2, 3, 0.5, 0), so the offset survives.
    glm::vec4 st = HasProperty(key) ? GetVector(key) : glm::vec4(1, 1, 0, 0);
    SetVector(key, {scale.x, scale.y, st.z, st.w});
}

void Material::SetTextureOffset(std::string_view n, glm::vec2 offset) {
    std::string key = std::string(n) + "_ST";
    glm::vec4 st = HasProperty(key) ? GetVector(key) : glm::vec4(1, 1, 0, 0);
    SetVector(key, {st.x, st.y, offset.x, offset.y});
}

}  // namespace engine
