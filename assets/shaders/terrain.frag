#version 300 es
precision highp float;
precision highp sampler2D;
#include "lighting.glsl"

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

// Four ground layers (grass, mud, rock, snow as the landscape uses them)
// mixed by a blend map across the whole terrain (r, g, b, a weigh layers
// 0..3). Layers tile; give their textures WrapMode::Repeat.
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
// Per pixel, over the blend map: layer 2 on slopes steeper than x (1 - normal.y)
// across a band y wide, layer 3 above height z across a band w; a band of 0 leaves it to the map.
uniform vec4 _SlopeHeight;    // default 0.35 0 40 0
// Texture::DetailNoise() sampled in world metres at _DetailScale (near, far) and
// multiplied in by _DetailStrength: breaks up tiling up close and across fields.
uniform sampler2D _Detail;
uniform vec2 _DetailScale;    // default 0.25 0.02
uniform float _DetailStrength;  // default 0

out vec4 o_Color;

// The track map is float and point-sampled; blend its texels here so ruts
// have soft edges on any device. The lowest quality level only darkens them:
// their tilted sides take four looks more each.
float Track(vec2 uv) {
    vec2 size = vec2(textureSize(_Splat, 0));
    vec2 p = uv * size - 0.5;
    vec2 f = fract(p), base = (floor(p) + 0.5) / size, d = 1.0 / size;
    float a = texture(_Splat, base).r, b = texture(_Splat, base + vec2(d.x, 0.0)).r;
    float c = texture(_Splat, base + vec2(0.0, d.y)).r, e = texture(_Splat, base + d).r;
    return clamp(mix(mix(a, b, f.x), mix(c, e, f.x), f.y), 0.0, 1.0);
}

void main() {
    vec3 n = normalize(v_Normal);
    vec4 w = texture(_Blend, v_UV);
    float sum = w.r + w.g + w.b + w.a;
    // An unpainted map shows the first layer.
    w = sum > 1e-4 ? w / sum : vec4(1.0, 0.0, 0.0, 0.0);

#ifdef LOW_QUALITY
    // The lowest level keeps the large patches and drops the fine grain up close.
    const vec4 nearDetail = vec4(0.5);
#else
    vec4 nearDetail = texture(_Detail, v_WorldPos.xz * _DetailScale.x);
#endif
    vec4 farDetail = texture(_Detail, v_WorldPos.xz * _DetailScale.y);
    float grain = (nearDetail.g + nearDetail.b - 1.0) * _DetailStrength;  // about -0.5 .. 0.5
    if (_SlopeHeight.y > 0.0) {
        float rock = smoothstep(_SlopeHeight.x, _SlopeHeight.x + _SlopeHeight.y, 1.0 - n.y + 0.15 * grain);
        w = mix(w, vec4(0.0, 0.0, 1.0, 0.0), rock);
    }
    if (_SlopeHeight.w > 0.0) {
        float snow = smoothstep(_SlopeHeight.z, _SlopeHeight.z + _SlopeHeight.w,
                                v_WorldPos.y + _SlopeHeight.w * (farDetail.r - 0.5 + grain));
        // Snow does not hold on a cliff.
        snow *= 1.0 - smoothstep(0.45, 0.7, 1.0 - n.y);
        w = mix(w, vec4(0.0, 0.0, 0.0, 1.0), snow);
    }

    vec3 albedo = texture(_Layer0, v_UV * _LayerTiling.x).rgb * w.r + texture(_Layer1, v_UV * _LayerTiling.y).rgb * w.g +
                  texture(_Layer2, v_UV * _LayerTiling.z).rgb * w.b + texture(_Layer3, v_UV * _LayerTiling.w).rgb * w.a;
    // Large patches of lighter and darker ground, and fine grit up close.
    float patches = mix(1.0, 0.8 + 0.4 * farDetail.g, _DetailStrength);
    float grit = mix(1.0, 0.85 + 0.3 * nearDetail.a, _DetailStrength * (1.0 - w.a * 0.7));
    albedo *= _Color.rgb * v_Color.rgb * patches * grit;
    // A rut is a dip: darker, packed ground, its sides tilted by the slope of the map.
    float soft = w.g + w.a;
    if (soft > 0.0) {
        float t = Track(v_UV);
#ifndef LOW_QUALITY
        vec2 texel = 1.5 / vec2(textureSize(_Splat, 0));  // a wider step keeps texel edges out of the light
        vec2 slope = vec2(Track(v_UV + vec2(texel.x, 0.0)) - Track(v_UV - vec2(texel.x, 0.0)),
                          Track(v_UV + vec2(0.0, texel.y)) - Track(v_UV - vec2(0.0, texel.y)));
        n = normalize(n + vec3(slope.x, 0.0, slope.y) * _RutDepth * soft * 0.5);
#endif
        albedo *= 1.0 - 0.3 * t * soft;
    }
    vec3 c = Lighting(albedo, n, v_WorldPos, _Glossiness + 0.3 * w.a);
    o_Color = FinalColor(ApplyFog(c, v_WorldPos), 1.0);
}
