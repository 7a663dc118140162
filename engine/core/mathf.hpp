#pragma once
#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Scalar helpers with the semantics game code expects from an engine.
namespace Mathf {

// Rounded to float once, from double: the nearest float to the exact ratio.
inline constexpr float Deg2Rad = static_cast<float>(std::numbers::pi / 180.0);
inline constexpr float Rad2Deg = static_cast<float>(180.0 / std::numbers::pi);
inline constexpr float Infinity = 3.402823466e+38f;

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// t wrapped into [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float Sign(float v);  // 1 for v >= 0, else -1
bool Approximately(float a, float b);
// 0 up to t = 0, 1 from t = 1, and between them 3t^2 - 2t^3: an S-curve that
// leaves and arrives level, for blends that should show no seam.
float SmoothStep(float t);

// Critically damped spring towards target. velocity is state kept by the
// caller between calls; the result never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed, float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);

}  // namespace Mathf

// Rotation helpers: Euler angles in degrees applied z, then x, then y.
glm::quat QuatFromEuler(glm::vec3 degrees);
// Angles in [0, 360).
glm::vec3 EulerFromQuat(glm::quat q);
// Rotation whose +z points along forward and +y as near to up as possible.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
glm::quat AngleAxis(float degrees, glm::vec3 axis);
float Angle(glm::quat a, glm::quat b);  // degrees between two rotations
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance);

}  // namespace engine
