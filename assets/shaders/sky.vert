#version 300 es
// The sky fills the screen behind everything; the fragment stage turns each
// pixel back into a view direction.
out vec2 v_NDC;

void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_NDC = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
