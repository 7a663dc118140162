#version 300 es
precision highp float;
precision highp sampler2D;
#include "lighting.glsl"

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

// Four ground layers mixed by a blend map across the whole terrain (r, g, b, a
// weigh layers 0..3). Layers tile; give their textures WrapMode::Repeat.
uniform sampler2D _Blend;     // default black
// Wheel tracks painted at run time (r: how far the ground is pressed down).
// They show as ruts in the soft layers, mud (1) and snow (3).
uniform sampler2D _Splat;     // default black
uniform float _RutDepth;      // default 12
uniform sampler2D _Layer0;
uniform sampler2D _Layer1;
uniform sampler2D _Layer2;
uniform sampler2D _Layer3;
uniform vec4 _LayerTiling;    // default 24 24 24 24
uniform vec4 _Color;          // default 1 1 1 1
uniform float _Glossiness;    // default 0.05

out vec4 o_Color;

// The track map is float and point-sampled; blend its texels here so ruts
// have soft edges on any device.
float Track(vec2 uv) {
    vec2 size = vec2(textureSize(_Splat, 0));
    vec2 p = uv * size - 0.5;
    vec2 f = fract(p), base = (floor(p) + 0.5) / size, d = 1.0 / size;
    float a = texture(_Splat, base).r, b = texture(_Splat, base + vec2(d.x, 0.0)).r;
    float c = texture(_Splat, base + vec2(0.0, d.y)).r, e = texture(_Splat, base + d).r;
    return clamp(mix(mix(a, b, f.x), mix(c, e, f.x), f.y), 0.0, 1.0);
}

void main() {
    vec4 w = texture(_Blend, v_UV);
    float sum = w.r + w.g + w.b + w.a;
    // An unpainted map shows the first layer.
    w = sum > 1e-4 ? w / sum : vec4(1.0, 0.0, 0.0, 0.0);
    vec3 albedo = texture(_Layer0, v_UV * _LayerTiling.x).rgb * w.r + texture(_Layer1, v_UV * _LayerTiling.y).rgb * w.g +
                  texture(_Layer2, v_UV * _LayerTiling.z).rgb * w.b + texture(_Layer3, v_UV * _LayerTiling.w).rgb * w.a;
    albedo *= _Color.rgb * v_Color.rgb;
    // A rut is a dip: darker, packed ground, its sides tilted by the slope of the map.
    vec3 n = normalize(v_Normal);
    float soft = w.g + w.a;
    if (soft > 0.0) {
        vec2 texel = 1.5 / vec2(textureSize(_Splat, 0));  // a wider step keeps texel edges out of the light
        float t = Track(v_UV);
        vec2 slope = vec2(Track(v_UV + vec2(texel.x, 0.0)) - Track(v_UV - vec2(texel.x, 0.0)),
                          Track(v_UV + vec2(0.0, texel.y)) - Track(v_UV - vec2(0.0, texel.y)));
        n = normalize(n + vec3(slope.x, 0.0, slope.y) * _RutDepth * soft * 0.5);
        albedo *= 1.0 - 0.3 * t * soft;
    }
    vec3 c = Lighting(albedo, n, v_WorldPos, _Glossiness);
    o_Color = FinalColor(ApplyFog(c, v_WorldPos), 1.0);
}
