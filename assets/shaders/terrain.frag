#version 300 es
precision highp float;
precision highp sampler2D;
#include "lighting.glsl"

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

// Four ground layers mixed by a splat map across the whole terrain (r, g, b, a
// weigh layers 0..3). Layers tile; give their textures WrapMode::Repeat.
uniform sampler2D _Splat;     // default black
uniform sampler2D _Layer0;
uniform sampler2D _Layer1;
uniform sampler2D _Layer2;
uniform sampler2D _Layer3;
uniform vec4 _LayerTiling;    // default 24 24 24 24
uniform vec4 _Color;          // default 1 1 1 1
uniform float _Glossiness;    // default 0.05

out vec4 o_Color;

void main() {
    vec4 w = texture(_Splat, v_UV);
    float sum = w.r + w.g + w.b + w.a;
    // An unpainted map shows the first layer.
    w = sum > 1e-4 ? w / sum : vec4(1.0, 0.0, 0.0, 0.0);
    vec3 albedo = texture(_Layer0, v_UV * _LayerTiling.x).rgb * w.r + texture(_Layer1, v_UV * _LayerTiling.y).rgb * w.g +
                  texture(_Layer2, v_UV * _LayerTiling.z).rgb * w.b + texture(_Layer3, v_UV * _LayerTiling.w).rgb * w.a;
    albedo *= _Color.rgb * v_Color.rgb;
    vec3 c = Lighting(albedo, normalize(v_Normal), v_WorldPos, _Glossiness);
    o_Color = vec4(ApplyFog(c, v_WorldPos), 1.0);
}
