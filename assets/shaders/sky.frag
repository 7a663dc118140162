#version 300 es
// Procedural sky: a day gradient with a sun disc and drifting, sun-lit clouds,
// blending to a starry night (_Night) and to a low, dark, moving overcast
// (_Rain). Its horizon is u_FogColor, which the renderer works out from this
// material's weather, so fogged ground meets the sky without a seam.
precision highp float;
#include "look.glsl"

in vec2 v_NDC;

uniform mat4 u_InvViewProj;
uniform float u_Time;

uniform vec4 _ZenithColor;        // default 0.22 0.45 0.85 1
uniform vec4 _HorizonColor;       // default 0.72 0.83 0.95 1
uniform vec4 _GroundColor;        // default 0.36 0.34 0.31 1
uniform vec4 _NightZenithColor;   // default 0.01 0.015 0.05 1
uniform vec4 _NightHorizonColor;  // default 0.05 0.07 0.13 1
uniform float _Night;             // default 0
uniform float _Rain;              // default 0
uniform float _CloudCover;        // default 0.5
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

float Fbm(vec2 p, int octaves) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 5; ++i) {
        if (i >= octaves) break;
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
    vec3 sunDir = normalize(u_SunDir);
    float toSun = max(dot(dir, sunDir), 0.0);
    float clear = (1.0 - night) * (1.0 - 0.95 * rain);

    vec3 horizon = u_FogColor;
    vec3 zenith = mix(_ZenithColor.rgb, _NightZenithColor.rgb, night);
    zenith = mix(zenith, horizon * 0.72, rain);
    float h = clamp(up, 0.0, 1.0);
    vec3 sky = mix(horizon, zenith, pow(h, 0.5));
    // A pale band of haze sits on the horizon, brightest under the sun.
    sky += (horizon * 0.12 + u_SunColor * 0.08 * toSun) * clear * exp(-h * 12.0);

    // The sun: a wide glow, a tight halo and the disc.
    sky += u_SunColor * clear * (0.22 * pow(toSun, 8.0) + 0.5 * pow(toSun, 96.0));
    sky += u_SunColor * clear * 5.0 * smoothstep(cos(_SunSize), cos(_SunSize * 0.85), toSun);

    // Night: the moon opposite the sun, and stars that thin out towards the horizon.
    float starry = night * (1.0 - rain) * smoothstep(0.0, 0.25, up);
    float moon = smoothstep(cos(0.02), cos(0.016), dot(dir, -sunDir));
    sky += vec3(0.8, 0.85, 0.9) * moon * night * (1.0 - rain);
    vec3 cell = floor(dir * 320.0);
    float star = step(0.9975, Hash3(cell));
    float twinkle = 0.6 + 0.4 * sin(u_Time * 3.0 + Hash3(cell + 7.0) * 40.0);
    sky += vec3(star * twinkle * starry);

    // Clouds on a flat layer overhead; rain brings the layer down (it crowds
    // the horizon) and hurries it along.
    float layer = mix(0.6, 0.32, rain);
    vec2 drift = vec2(1.0, 0.4) * u_Time * _CloudSpeed * mix(1.0, 3.0, rain);
    vec2 uv = dir.xz / (max(up, 0.0) + 0.06) * layer + drift;
    float cover = clamp(_CloudCover + 0.75 * rain, 0.0, 1.0);
#ifdef LOW_QUALITY
    float n = Fbm(uv * 1.5, 3);  // the lowest quality level: fewer octaves, one for the look sun-ward
#else
    float n = Fbm(uv * 1.5, 5);
#endif
    float body = smoothstep(1.0 - cover, 1.0 - cover + 0.35, n);
    // Thicker cloud between this point and the sun shades it: sun-lit rims, grey bellies.
    float lit = 1.0;
    if (body > 0.0) {  // clear sky skips the second look
#ifdef LOW_QUALITY
        float towardSun = 1.75 * Noise(uv * 1.5 + sunDir.xz * 0.12);  // scaled to three octaves' range
#else
        float towardSun = Fbm(uv * 1.5 + sunDir.xz * 0.12, 3);
#endif
        lit = clamp(0.65 + (n - towardSun) * 3.0, 0.0, 1.0);
    }
    vec3 dayCloud = mix(vec3(0.62, 0.66, 0.72), vec3(1.02), lit) + u_SunColor * 0.25 * pow(toSun, 4.0) * lit;
    vec3 rainCloud = mix(vec3(0.20, 0.22, 0.25), vec3(0.42, 0.45, 0.49), smoothstep(0.3, 0.8, n));
    vec3 cloudColor = mix(dayCloud, rainCloud, rain) * mix(1.0, 0.07, night);
    float cloud = body * smoothstep(0.0, mix(0.12, 0.03, rain), up);
    sky = mix(sky, cloudColor, cloud);

    vec3 ground = _GroundColor.rgb * mix(1.0, 0.12, night) * mix(1.0, 0.7, rain);
    if (up < 0.0) sky = mix(horizon, ground, smoothstep(0.0, -0.08, up));
    // The air's colour over the last stretch to the horizon, as the fog paints distant ground.
    float haze = u_FogDensity > 0.0 ? 0.2 : 0.06;
    sky = mix(sky, FogToward(dir), 1.0 - smoothstep(0.0, haze, abs(up)));
    o_Color = FinalColor(sky, 1.0);
}
