#version 300 es
// Open water: a surface of moving ripples, the sky reflected more at grazing
// angles (fresnel), the sun's glint, colour deepening away from the shore and
// foam where the water is shallow. Alpha blended over the bed.
precision highp float;
precision highp sampler2D;
#include "lighting.glsl"

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

uniform float u_Time;
uniform sampler2D _Detail;       // Texture::DetailNoise()
// Depth under the surface across the mesh's uv, 0..1 of _DepthRange metres; white: deep everywhere.
uniform sampler2D _Depth;
uniform float _DepthRange;       // default 4
uniform vec4 _ShallowColor;      // default 0.18 0.42 0.42 0.55
uniform vec4 _DeepColor;         // default 0.04 0.17 0.27 0.92
uniform float _WaveStrength;     // default 0.35
uniform float _WaveSpeed;        // default 1
uniform float _FoamWidth;        // default 0.7

out vec4 o_Color;

void main() {
    vec3 P = v_WorldPos;
    vec3 V = normalize(u_CameraPos - P);
    float t = u_Time * _WaveSpeed;
    // Two ripple fields drifting across each other; their noise reads as slope.
    vec2 a = texture(_Detail, P.xz * 0.06 + t * vec2(0.021, 0.013)).ba;
    vec2 b = texture(_Detail, P.xz * 0.11 - t * vec2(0.017, 0.024)).gb;
    vec2 slope = (a + b - 1.0) * _WaveStrength;
    vec3 N = normalize(vec3(slope.x, 1.0, slope.y));

    float depth = texture(_Depth, v_UV).r * _DepthRange;
    float deep = smoothstep(0.0, _DepthRange, depth);
    vec4 body = mix(_ShallowColor, _DeepColor, deep);
    vec3 c = Lighting(body.rgb, N, P, 0.0);

    // The sky it mirrors: the horizon colour, bluer and darker overhead.
    vec3 R = reflect(-V, N);
    vec3 sky = mix(FogToward(R), u_FogColor * vec3(0.55, 0.72, 1.0), clamp(R.y * 1.5, 0.0, 1.0));
    float fresnel = 0.02 + 0.98 * pow(1.0 - max(dot(N, V), 0.0), 5.0);
    c = mix(c, sky, fresnel);
    c += u_SunColor * 1.5 * pow(max(dot(R, normalize(u_SunDir)), 0.0), 180.0);

    // Foam in a band along the shore, broken up and moving with the water.
    float mask = texture(_Detail, P.xz * 0.35 + t * vec2(0.03, -0.02)).a;
    float foam = (1.0 - smoothstep(0.0, _FoamWidth, depth + 0.4 * (mask - 0.5))) * smoothstep(0.3, 0.55, mask + 0.25);
    c = mix(c, vec3(0.92, 0.95, 0.95) * (u_Ambient + u_SunColor * 0.8), foam);
    float alpha = max(max(body.a, fresnel), foam);
    o_Color = FinalColor(ApplyFog(c, P), alpha);
}
