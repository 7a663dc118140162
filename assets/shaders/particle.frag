#version 300 es
precision highp float;
precision highp sampler2D;

in vec3 v_WorldPos;
in vec2 v_UV;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;  // default 1 1 1 1
#include "look.glsl"

out vec4 o_Color;

void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
    // Fog thins particles out rather than tinting them: additive ones would glow grey.
    if (u_FogDensity > 0.0) {
        float d = length(v_WorldPos - u_CameraPos) * u_FogDensity;
        c.a *= exp(-d * d);
    }
    o_Color = FinalColor(c.rgb, c.a);
}
