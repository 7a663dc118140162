#version 300 es
precision highp float;
precision highp sampler2D;
#include "lighting.glsl"

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;    // default 1 1 1 1
uniform float _Cutoff;  // default 0

out vec4 o_Color;

void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
    if (c.a < _Cutoff) discard;
    o_Color = FinalColor(ApplyFog(c.rgb, v_WorldPos), c.a);
}
