// What every scene shader finishes with: fog that fades into the sky's own
// horizon, and the one tone map and display encoding of the game. Colours are
// authored as they should show, so the encoding is the identity up to a knee;
// above it brights (the sun, glints, lit snow) roll off to white instead of
// clipping to a flat primary.
uniform vec3 u_CameraPos;
uniform vec3 u_FogColor;
uniform float u_FogDensity;  // 0: no fog
uniform vec3 u_SunDir;       // towards the sun
uniform vec3 u_SunColor;

// The colour of the air along `dir`: the horizon colour, warmer towards the sun.
vec3 FogToward(vec3 dir) {
    float toSun = max(dot(dir, normalize(u_SunDir)), 0.0);
    return u_FogColor + u_SunColor * 0.18 * pow(toSun, 6.0);
}

vec3 ApplyFog(vec3 color, vec3 P) {
    if (u_FogDensity <= 0.0) return color;
    vec3 d = P - u_CameraPos;
    float k = length(d) * u_FogDensity;
    return mix(FogToward(normalize(d)), color, exp(-k * k));
}

vec3 ToneMap(vec3 c) {
    const float knee = 0.85;
    vec3 over = max(c - knee, 0.0);
    return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

vec4 FinalColor(vec3 c, float alpha) { return vec4(ToneMap(max(c, 0.0)), alpha); }
