#version 300 es
// Depth from the sun, for the shadow map: u_ViewProjection is the sun's.
layout(location = 0) in vec3 a_Position;
#ifdef INSTANCED
layout(location = 4) in mat4 a_InstanceModel;
#endif

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;

void main() {
#ifdef INSTANCED
    gl_Position = u_ViewProjection * (u_Model * (a_InstanceModel * vec4(a_Position, 1.0)));
#else
    gl_Position = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
#endif
}
