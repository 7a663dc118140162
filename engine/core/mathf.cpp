#include "engine/core/mathf.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// Handedness: game code thinks of +x right, +y up, +z forward. That is exactly the frame
// glm's right-handed rotations already give us, so no axis is flipped anywhere:
// glm::angleAxis(+90 deg, +y) turns forward (0,0,1) into right (1,0,0), +90 about +x pitches
// forward down to (0,-1,0), and +90 about +z rolls right (1,0,0) up to (0,1,0).

namespace engine {

namespace Mathf {

float Clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

int Clamp(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// std::lerp hits both ends exactly and never leaves [a, b] for t in [0, 1]; the naive
// a + (b - a) * t can miss b by an ulp, which breaks "reached the target" checks.
float Lerp(float a, float b, float t) { return std::lerp(a, b, Clamp01(t)); }

float LerpUnclamped(float a, float b, float t) { return std::lerp(a, b, t); }

// Clamped to [0, 1] like Lerp's t, so the two compose into a safe remap.
float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Repeat(float t, float length) {
    // A zero or negative period has no meaningful wrap; 0 beats propagating a NaN into a
    // transform.
    if (!(length > 0.0f)) return 0.0f;
    float r = Clamp(t - std::floor(t / length) * length, 0.0f, length);
    // A tiny negative t rounds up to exactly length; that is the same place as 0.
    return r >= length ? 0.0f : r;
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float SmoothStep(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

bool Approximately(float a, float b) {
    if (a == b) return true;  // also covers equal infinities
    // The absolute floor is tiny on purpose: values near zero are compared relatively too.
    float absFloor = std::numeric_limits<float>::denorm_min() * 8.0f;
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), absFloor);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed, float deltaTime) {
    // A paused frame, or a clock that stepped backwards, moves nothing and keeps velocity.
    if (!(deltaTime > 0.0f)) return current;

    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap fit of exp(-x), good over the range of frame times we see.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never step past the target: a camera or needle that wobbles around it looks broken.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
    // Chase the nearest equivalent of target so 350 -> 10 goes through 0, not back round.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;

    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    glm::vec3 originalTarget = target;
    glm::vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float sqrLen = glm::dot(change, change);
    if (sqrLen > maxChange * maxChange) change *= maxChange / std::sqrt(sqrLen);
    target = current - change;

    glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = target + (change + temp) * decay;

    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

}  // namespace Mathf

namespace {

double WrapDegrees360(double deg) {
    deg = std::fmod(deg, 360.0);
    if (deg < 0.0) deg += 360.0;
    return deg + 0.0;  // turns -0 into +0 so callers never print "-0"
}

float ToFloatDegrees360(double deg) {
    float f = static_cast<float>(WrapDegrees360(deg));
    return f >= 360.0f ? 0.0f : f;  // 359.99999999 rounds up to 360 in float
}

// Rotation taking +z onto the unit vector f along the shortest arc.
glm::quat FromToForward(glm::vec3 f) {
    if (f.z < -0.999999f) return glm::quat(0.0f, 0.0f, 1.0f, 0.0f);  // half turn about +y
    // w = 1 + cos, xyz = cross((0,0,1), f); normalising gives the half-angle form.
    return glm::normalize(glm::quat(1.0f + f.z, -f.y, f.x, 0.0f));
}

}  // namespace

glm::quat QuatFromEuler(glm::vec3 degrees) {
    // Done in double so large or many-turn inputs do not lose the fraction of a degree.
    auto axisTurn = [](double deg, glm::dvec3 axis) {
        double half = std::fmod(deg, 360.0) * (std::numbers::pi / 180.0) * 0.5;
        return glm::dquat(std::cos(half), axis * std::sin(half));
    };
    glm::dquat qx = axisTurn(degrees.x, {1, 0, 0});
    glm::dquat qy = axisTurn(degrees.y, {0, 1, 0});
    glm::dquat qz = axisTurn(degrees.z, {0, 0, 1});
    return glm::quat(qy * qx * qz);  // z applied first, then x, then y
}

glm::vec3 EulerFromQuat(glm::quat qf) {
    glm::dquat q(qf);
    double len = std::sqrt(glm::dot(q, q));
    if (!(len > 0.0)) return glm::vec3(0.0f);
    q = q / len;

    // The matrix of R = Ry(y) * Rx(x) * Rz(z), written out, has
    //   row 1 = (cx*sz, cx*cz, -sx),  column 2 = (sy*cx, -sx, cy*cx).
    double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    double m20 = 2.0 * (q.x * q.z - q.w * q.y);
    double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

    double cx = std::hypot(m10, m11);  // |cos x|; x is kept in [-90, 90] so it is cos x
    double x = std::atan2(-m12, cx);
    double y, z;
    if (cx > 1e-6) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Pitched straight up or down: yaw and roll turn about the same axis, so only their
        // sum or difference is defined. Put all of it in yaw.
        z = 0.0;
        y = std::atan2(-m20, m00);
    }
    constexpr double k = 180.0 / std::numbers::pi;
    return {ToFloatDegrees360(x * k), ToFloatDegrees360(y * k), ToFloatDegrees360(z * k)};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    float flen = glm::length(forward);
    if (!(flen > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = forward / flen;

    glm::vec3 right = glm::cross(up, f);
    float rlen = glm::length(right);
    float ulen = glm::length(up);
    // Up along forward (or no up at all) leaves roll undefined. Take the shortest swing from
    // +z: it is continuous as forward moves and, for looking straight up or down, matches
    // simply pitching the head.
    if (!(ulen > 0.0f) || !(rlen > 1e-6f * ulen)) return FromToForward(f);
    right /= rlen;
    glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    float len = glm::length(axis);
    if (!(len > 0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

float Angle(glm::quat a, glm::quat b) {
    // atan2 of the relative rotation rather than acos(dot): acos loses everything below a
    // few hundredths of a degree in float, which matters for "are we aligned yet" checks.
    glm::quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    float s = glm::length(glm::vec3(d.x, d.y, d.z));
    return 2.0f * std::atan2(s, std::fabs(d.w)) * Mathf::Rad2Deg;
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    glm::quat a = glm::normalize(from);
    glm::quat d = glm::conjugate(a) * glm::normalize(to);
    if (d.w < 0.0f) d = -d;  // go the short way round
    glm::vec3 v(d.x, d.y, d.z);
    float s = glm::length(v);
    float angle = 2.0f * std::atan2(s, d.w);  // radians, [0, pi]
    float step = maxDegrees * Mathf::Deg2Rad;
    if (step >= angle) return to;
    // No defined direction to move away from a rotation we already match.
    if (!(s > 0.0f)) return from;
    // A negative step backs away, but never further than facing the opposite way.
    step = std::max(step, angle - std::numbers::pi_v<float>);
    return glm::normalize(a * glm::angleAxis(step, v / s));
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
    glm::vec3 diff = target - current;
    float dist = glm::length(diff);
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + diff * (maxDistance / dist);
}

}  // namespace engine
