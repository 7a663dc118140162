#version 300 es
precision highp float;
precision highp sampler2D;
#include "lighting.glsl"

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;          // default 1 1 1 1
uniform vec4 _EmissionColor;  // default 0 0 0 0
uniform float _Glossiness;    // default 0.2
uniform float _Cutoff;        // default 0

out vec4 o_Color;

void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    if (albedo.a < _Cutoff) discard;
    vec3 N = normalize(v_Normal);
    if (!gl_FrontFacing) N = -N;  // double-sided materials light their back faces too
    vec3 c = Lighting(albedo.rgb, N, v_WorldPos, _Glossiness) + _EmissionColor.rgb;
    o_Color = FinalColor(ApplyFog(c, v_WorldPos), albedo.a);
}
