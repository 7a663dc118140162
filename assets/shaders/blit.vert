#version 300 es
// One triangle over the whole target, made from the vertex index: full-screen
// passes need no vertex buffer. v_uv runs 0..1 across the target.
out vec2 v_uv;

void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
