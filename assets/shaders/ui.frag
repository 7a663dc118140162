#version 300 es
precision highp float;
precision highp sampler2D;

in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;

void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
