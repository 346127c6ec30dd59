#pragma once

// World convention: x right, y up, +z forward (the running direction); rotations in degrees at the
// API, quaternions inside. Euler angles apply z, then x, then y (yaw last), as content authors are
// used to from the usual component editors.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ec::math {

constexpr glm::vec3 kForward{0.f, 0.f, 1.f};
constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
constexpr glm::vec3 kRight{1.f, 0.f, 0.f};

glm::quat Euler(const glm::vec3& degrees);
glm::quat Euler(float x, float y, float z);
// Angles in [0, 360), matching Euler() so that Euler(ToEuler(q)) == q.
glm::vec3 ToEuler(const glm::quat& q);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b);

}  // namespace ec::math
