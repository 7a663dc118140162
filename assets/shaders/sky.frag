#version 300 es
// Procedural sky: a day gradient with sun and drifting clouds, blending to a
// starry night (_Night) and to a low grey overcast (_Rain).
precision highp float;

in vec2 v_NDC;

uniform mat4 u_InvViewProj;
uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform float u_Time;
uniform vec3 u_FogColor;
uniform float u_FogDensity;

uniform vec4 _ZenithColor;        // default 0.22 0.45 0.85 1
uniform vec4 _HorizonColor;       // default 0.72 0.83 0.95 1
uniform vec4 _GroundColor;        // default 0.36 0.34 0.31 1
uniform vec4 _NightZenithColor;   // default 0.01 0.015 0.05 1
uniform vec4 _NightHorizonColor;  // default 0.05 0.07 0.13 1
uniform float _Night;             // default 0
uniform float _Rain;              // default 0
uniform float _CloudCover;        // default 0.35
uniform float _SunSize;           // default 0.025
uniform float _CloudSpeed;        // default 0.004

out vec4 o_Color;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Hash3(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }

float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}

float Fbm(vec2 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 5; ++i) {
        v += a * Noise(p);
        p = p * 2.03 + vec2(17.1, 9.2);
        a *= 0.5;
    }
    return v;
}

void main() {
    vec4 far = u_InvViewProj * vec4(v_NDC, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_CameraPos);
    float up = dir.y;
    float night = clamp(_Night, 0.0, 1.0), rain = clamp(_Rain, 0.0, 1.0);

    vec3 zenith = mix(_ZenithColor.rgb, _NightZenithColor.rgb, night);
    vec3 horizon = mix(_HorizonColor.rgb, _NightHorizonColor.rgb, night);
    vec3 overcast = mix(vec3(0.50, 0.53, 0.56), vec3(0.035, 0.04, 0.045), night);
    zenith = mix(zenith, overcast * 0.8, rain);
    horizon = mix(horizon, overcast, rain);
    vec3 sky = mix(horizon, zenith, pow(clamp(up, 0.0, 1.0), 0.45));

    vec3 sunDir = normalize(u_SunDir);
    float toSun = max(dot(dir, sunDir), 0.0);
    float clear = (1.0 - night) * (1.0 - 0.9 * rain);
    sky += u_SunColor * clear * (0.25 * pow(toSun, 8.0) + 0.6 * pow(toSun, 64.0));
    sky += u_SunColor * clear * 6.0 * smoothstep(cos(_SunSize), cos(_SunSize * 0.8), toSun);

    // Night: the moon opposite the sun, and stars that thin out towards the horizon.
    float starry = night * (1.0 - rain) * smoothstep(0.0, 0.25, up);
    float moon = smoothstep(cos(0.02), cos(0.016), dot(dir, -sunDir));
    sky += vec3(0.8, 0.85, 0.9) * moon * night * (1.0 - rain);
    vec3 cell = floor(dir * 320.0);
    float star = step(0.9975, Hash3(cell));
    float twinkle = 0.6 + 0.4 * sin(u_Time * 3.0 + Hash3(cell + 7.0) * 40.0);
    sky += vec3(star * twinkle * starry);

    // Clouds on a flat layer overhead.
    vec2 uv = dir.xz / max(up, 0.05) * 0.6 + vec2(u_Time * _CloudSpeed, u_Time * _CloudSpeed * 0.4);
    float cover = clamp(_CloudCover + 0.6 * rain, 0.0, 1.0);
    float n = Fbm(uv * 1.5);
    float cloud = smoothstep(1.0 - cover, 1.0 - cover + 0.35, n) * smoothstep(0.0, 0.12, up);
    vec3 cloudColor = mix(vec3(1.0), overcast * 1.15, rain) * mix(1.0, 0.06, night);
    cloudColor += u_SunColor * clear * 0.15 * pow(toSun, 4.0);
    sky = mix(sky, cloudColor, cloud);

    vec3 ground = _GroundColor.rgb * mix(1.0, 0.12, night) * mix(1.0, 0.7, rain);
    sky = mix(sky, mix(horizon, ground, smoothstep(0.0, -0.08, up)), step(up, 0.0));
    if (u_FogDensity > 0.0) sky = mix(sky, u_FogColor, 1.0 - smoothstep(0.0, 0.25, abs(up)));
    o_Color = vec4(sky, 1.0);
}
