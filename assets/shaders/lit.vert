#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
#ifdef INSTANCED
// One copy's matrix (in the object's space) and colour, from an instanced draw.
layout(location = 4) in mat4 a_InstanceModel;
layout(location = 8) in vec4 a_InstanceColor;
#endif

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec4 _MainTex_ST;  // default 1 1 0 0

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;

void main() {
#ifdef INSTANCED
    vec4 world = u_Model * (a_InstanceModel * vec4(a_Position, 1.0));
    // The cofactors turn normals as the inverse transpose does, up to a length
    // the fragment stage normalises away: no inverse per vertex.
    mat3 m = mat3(a_InstanceModel);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    v_Normal = u_NormalMatrix * (cofactors * a_Normal);
    v_Color = a_Color * a_InstanceColor;
#else
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_Normal = u_NormalMatrix * a_Normal;
    v_Color = a_Color;
#endif
    v_WorldPos = world.xyz;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = u_ViewProjection * world;
}
