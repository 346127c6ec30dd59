/*
 * A plain value type for colours, opaque white by default, with conversion to a glm vector,
 * blending and exact comparison.
 */
#pragma once

#include <glm/vec4.hpp>

namespace ec {

// Linear RGBA colour, components 0..1.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    glm::vec4 vec() const { return {r, g, b, a}; }
    // `t` is not clamped: from 0.2 to 0.6, t = 0.5 gives 0.4, while t = 2 overshoots to 1.0.
    static Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace ec
