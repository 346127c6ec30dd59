#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace ec::math {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat Euler(float x, float y, float z) {
    // Y, then X, then Z. The axes are unit already, and a turn of zero about one (most calls turn
    // about one or two) is the identity: it costs neither a sine nor a product.
    glm::quat q(1.f, 0.f, 0.f, 0.f);
    if (y != 0.f) q = glm::angleAxis(glm::radians(y), kUp);
    if (x != 0.f) q = q * glm::angleAxis(glm::radians(x), kRight);
    if (z != 0.f) q = q * glm::angleAxis(glm::radians(z), kForward);
    return q;
}

glm::quat Euler(const glm::vec3& d) { return Euler(d.x, d.y, d.z); }

glm::vec3 ToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so m[c][r].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Pitch from atan2 of its sine and cosine: asin loses precision near ±90°. Roll comes from
    // the y axis; yaw is then read from the x axis with the roll taken out (R·Rz(-z) = Ry·Rx,
    // whose first column holds yaw alone), which stays accurate as pitch nears ±90°, where yaw
    // and roll share an axis. At exactly ±90° the roll is put into yaw.
    const float sx = -m[2][1];
    const float cx = std::hypot(m[0][1], m[1][1]);
    const float x = std::atan2(sx, cx);
    const float z = cx > 1e-6f ? std::atan2(m[0][1], m[1][1]) : 0.f;
    const glm::vec3 xAxisNoRoll = std::cos(z) * m[0] - std::sin(z) * m[1];
    const float y = std::atan2(-xAxisNoRoll.z, xAxisNoRoll.x);
    auto wrap = [](float rad) {
        float d = glm::degrees(rad);
        d = std::fmod(d, 360.f);
        if (d < 0.f) d += 360.f;
        if (d >= 360.f) d -= 360.f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: pick any perpendicular right.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.2e-38f * 8.f);
}

}  // namespace ec::math
