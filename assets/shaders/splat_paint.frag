#version 300 es
// Paints a soft round brush into a splat map (tyre tracks, mud, snow ruts):
// blit the map through this into a copy, with the brush where the wheel is.
precision highp float;
precision highp sampler2D;

in vec2 v_uv;
uniform sampler2D _MainTex;  // the map so far
uniform vec4 _Coordinate;    // xy: the brush centre in uv
uniform float _Size;         // default 0.02
uniform float _Strength;     // default 1
uniform vec4 _color;         // default 1 0 0 0

out vec4 o_Color;

void main() {
    vec4 base = texture(_MainTex, v_uv);
    float d = distance(v_uv, _Coordinate.xy);
    float k = (1.0 - smoothstep(0.0, max(_Size, 1e-5), d)) * _Strength;
    o_Color = base + _color * k;
}
