// Lights for the lit shaders; the renderer fills these uniforms in.
#include "look.glsl"
#define MAX_LIGHTS 16
uniform vec3 u_Ambient;
uniform int u_LightCount;
uniform vec4 u_LightPos[MAX_LIGHTS];     // xyz position, w type: 0 directional, 1 point, 2 spot
uniform vec4 u_LightDir[MAX_LIGHTS];     // xyz the way the light shines
uniform vec4 u_LightColor[MAX_LIGHTS];   // rgb colour times intensity
uniform vec4 u_LightParams[MAX_LIGHTS];  // x 1/range^2, y cos of the outer half-angle, z of the inner

// The sun's shadow map (see the renderer's shadow pass).
uniform highp sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix;  // world to map uv (xy) and depth (z)
uniform vec4 u_ShadowParams;  // xyz the centre it covers, w its radius (0: no map)
uniform int u_ShadowLight;    // the light it shades, -1 none

// 1 lit, 0 in the sun's shadow. Pushed off the surface along its normal by
// about a texel so a surface never shadows itself; fades out at the map's rim.
float SunShadow(vec3 P, vec3 N) {
    float radius = u_ShadowParams.w;
    float texel = 2.0 * radius / float(textureSize(u_ShadowMap, 0).x);
    vec3 s = (u_ShadowMatrix * vec4(P + N * (1.5 * texel), 1.0)).xyz;
    if (any(lessThan(s, vec3(0.0))) || any(greaterThan(s, vec3(1.0)))) return 1.0;
    vec2 o = vec2(0.5 / float(textureSize(u_ShadowMap, 0).x), 0.0);
    float lit = 0.25 * (texture(u_ShadowMap, s + o.xyy) + texture(u_ShadowMap, s - o.xyy) +
                        texture(u_ShadowMap, s + o.yxy) + texture(u_ShadowMap, s - o.yxy));
    float rim = smoothstep(0.8, 1.0, length(P.xz - u_ShadowParams.xz) / radius);
    return mix(lit, 1.0, rim);
}

// How much of light i reaches P, and the way to it (L). Point and spot
// lights fade smoothly to nothing at their range, so they never end in a
// visible edge; a spot's cone softens from its inner to its outer angle.
float LightReach(int i, vec3 P, out vec3 L) {
    if (u_LightPos[i].w < 0.5) {
        L = -u_LightDir[i].xyz;
        return 1.0;
    }
    vec3 d = u_LightPos[i].xyz - P;
    float d2 = dot(d, d);
    L = d * inversesqrt(max(d2, 1e-8));
    float k = clamp(1.0 - d2 * u_LightParams[i].x, 0.0, 1.0);
    float att = k * k;
    if (u_LightPos[i].w > 1.5) att *= smoothstep(u_LightParams[i].y, u_LightParams[i].z, dot(-L, u_LightDir[i].xyz));
    return att;
}

// One light's diffuse and Blinn highlight, `c` the colour of it that reaches P.
void AddLight(vec3 c, vec3 L, vec3 N, vec3 V, float gloss, float power, inout vec3 diffuse, inout vec3 specular) {
    float ndl = max(dot(N, L), 0.0);
    diffuse += c * ndl;
    if (gloss > 0.0 && ndl > 0.0) specular += c * pow(max(dot(N, normalize(L + V)), 0.0), power) * gloss;
}

// Diffuse from every light plus ambient, and a Blinn highlight scaled by gloss.
vec3 Lighting(vec3 albedo, vec3 N, vec3 P, float gloss) {
    vec3 V = normalize(u_CameraPos - P);
    vec3 diffuse = u_Ambient;
    vec3 specular = vec3(0.0);
    float power = exp2(1.0 + gloss * 10.0);
#ifdef SUN_ONLY
    // The renderer draws this form when the sun, light 0, is the only light:
    // no loop, and the arrays read at a constant index.
    vec3 L = -u_LightDir[0].xyz;
    float lit = u_ShadowLight == 0 && dot(N, L) > 0.0 ? SunShadow(P, N) : 1.0;
    AddLight(u_LightColor[0].rgb * lit, L, N, V, gloss, power, diffuse, specular);
#else
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= u_LightCount) break;
        vec3 L;
        float att = LightReach(i, P, L);
        if (i == u_ShadowLight && dot(N, L) > 0.0) att *= SunShadow(P, N);
        AddLight(u_LightColor[i].rgb * att, L, N, V, gloss, power, diffuse, specular);
    }
#endif
    return albedo * diffuse + specular;
}
