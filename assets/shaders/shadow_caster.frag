#version 300 es
precision mediump float;
// Only depth is kept; the map has no colour to write.
void main() {}
