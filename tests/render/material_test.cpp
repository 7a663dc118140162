/*
 * Checks that shader properties and the materials built on them work from the shader source alone,
 * then that a MeshRenderer copies its material when asked for one of its own. A material answers
 * by property name, first from values set on it, then from its shader's defaults, then with zero.
 * The renderer tests need a world to create game objects in, while the others run on plain
 * objects. Two renderers given the same material go on sharing it until material() is called on
 * one of them.
 */
#include <gtest/gtest.h>

#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "tests/core/fixture.hpp"

using namespace engine;

// No GPU in these: shaders are only read and their properties parsed.

TEST(Shader, PropertiesAndDefaultsComeFromTheSourceHeadless) {
    auto s = Shader::Find("lit");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isSupported());
    // A shader counts as supported here even though its program stays 0, so neither check can
    // stand in for the other.
    EXPECT_EQ(s->program(), 0u);
    struct Want {
        const char* name;
        ShaderProperty::Type type;
        // A float's default sits in x with the rest zero, so 0.2 is expected as (0.2, 0, 0, 0). A
        // texture has no value here and gives all zeros.
        glm::vec4 value;
    };
    for (const Want& w : {Want{"_Color", ShaderProperty::Type::Vector, {1, 1, 1, 1}},
                          Want{"_Glossiness", ShaderProperty::Type::Float, {0.2f, 0, 0, 0}},
                          Want{"_MainTex_ST", ShaderProperty::Type::Vector, {1, 1, 0, 0}},
                          Want{"_MainTex", ShaderProperty::Type::Texture, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(w.name);
        const ShaderProperty* p = s->FindProperty(w.name);
        // Fatal, because p is read on the next lines.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, w.type);
        EXPECT_EQ(p->defaultValue, w.value);
    }
    // Engine uniforms (u_...) are not material properties.
    EXPECT_EQ(s->FindProperty("u_LightCount"), nullptr);
    EXPECT_EQ(Shader::Find("no_such_shader"), nullptr);
}

TEST(Material, PropertiesRoundTripByNameAndFallBackToShaderDefaults) {
    auto m = Material::Create("splat_paint");
    ASSERT_NE(m->shader(), nullptr);
    // Unset: the shader's declared defaults; unknown: zero.
    EXPECT_FLOAT_EQ(m->GetFloat("_Strength"), 1.0f);
    EXPECT_EQ(m->GetColor("_color"), glm::vec4(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(m->GetFloat("_Unknown"), 0.0f);
    EXPECT_TRUE(m->HasProperty("_Coordinate"));
    // False now and true once a value is set below: HasProperty looks at the values set as well as
    // at the shader's own list.
    EXPECT_FALSE(m->HasProperty("_CentrePoint"));

    auto tex = std::make_shared<Texture>(2, 2);
    m->SetFloat("_Size", 0.25f);
    m->SetVector("_Coordinate", {0.5f, 0.75f, 0, 0});
    m->SetColor("_color", {0, 1, 0, 1});
    m->SetVector("_CentrePoint", {1, 2, 3, 4});  // not in the shader: kept all the same
    m->SetTexture("_MainTex", tex);
    m->SetInt("_Steps", 3);
    EXPECT_FLOAT_EQ(m->GetFloat("_Size"), 0.25f);
    EXPECT_EQ(m->GetVector("_Coordinate"), glm::vec4(0.5f, 0.75f, 0, 0));
    EXPECT_EQ(m->GetColor("_color"), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(m->GetVector("_CentrePoint"), glm::vec4(1, 2, 3, 4));
    EXPECT_TRUE(m->HasProperty("_CentrePoint"));
    EXPECT_EQ(m->GetTexture("_MainTex"), tex);
    EXPECT_EQ(m->GetInt("_Steps"), 3);
    // Setting again replaces, whatever the earlier kind.
    m->SetFloat("_Coordinate", 2.0f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Coordinate"), 2.0f);
    // A name holds one kind at a time, so a float read as a texture gives null.
    EXPECT_EQ(m->GetTexture("_Coordinate"), nullptr);

    // Scale fills x and y of _MainTex_ST and offset fills z and w. Each call must leave the
    // other's half alone for the result to be (4, 2, 0.5, 0).
    m->SetTextureScale("_MainTex", {4, 2});
    m->SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(m->GetVector("_MainTex_ST"), glm::vec4(4, 2, 0.5f, 0));
}

TEST(Material, RenderQueueFollowsBlendUnlessSet) {
    Material m;
    EXPECT_FALSE(m.transparent());
    m.blend = BlendMode::Additive;
    EXPECT_TRUE(m.transparent());
    // An explicit queue wins over the blend mode: blend is still Additive here, yet 2450 counts as
    // opaque.
    m.renderQueue = 2450;
    EXPECT_FALSE(m.transparent());
}

struct RendererTest : WorldTest {};

TEST_F(RendererTest, MaterialGivesAnInstanceOnFirstAccessAndLeavesTheSharedOneAlone) {
    auto shared = Material::Create("lit");
    shared->set_color({1, 0, 0, 1});
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>(shared);
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>(shared);

    Material* inst = a->material();
    EXPECT_NE(inst, shared.get());
    EXPECT_EQ(a->material(), inst);  // the same instance from then on
    // The copy replaces the shared material in this renderer, so sharedMaterial() returns it too.
    // Only b still holds the original.
    EXPECT_EQ(a->sharedMaterial().get(), inst);
    inst->set_color({0, 0, 1, 1});
    EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);

    a->set_sharedMaterial(shared);  // back to sharing; the next access copies again
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_NE(a->material(), shared.get());
}
