/*
 * Maps a tween's linear progress to eased progress, one closed formula per ease and no state kept
 * between calls. The tween system calls in with the position inside the current loop, already
 * mirrored for backward yoyo loops, and hands the result to the track. Both ends are settled
 * before the formulas are reached, so these only have to hold strictly between 0 and 1. The sine
 * eases go through the polynomial helpers, which are valid only up to a quarter turn either side
 * of zero.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ec {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // ~10% overshoot
// InOutBack halves each leg's output, so the constant is raised to about 2.595 to keep the dip
// near 10% of the whole range.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * kPi / 3.f;  // period 0.3 of the tween
// The in-out sine runs on 20t, so one period is 4.5 / 20 = 0.225 of the tween.
constexpr float kElasticInOut = 2.f * kPi / 4.5f;
constexpr float Sq(float x) {
    return x * x;
}
constexpr float Cube(float x) {
    return x * x * x;
}
// sin(x) for |x| <= pi/2 by its series to x^11 (off by less than 6e-8 there): the sine eases
// without a call into the maths library.
constexpr float SinQuarterTurn(float x) {
    const float x2 = x * x;
    return x * (1.f +
                x2 * (-1.f / 6.f +
                      x2 * (1.f / 120.f + x2 * (-1.f / 5040.f + x2 * (1.f / 362880.f +
                                                                      x2 * (-1.f / 39916800.f))))));
}
// 1 - cos(x) for |x| <= pi/2 by its series to x^12 (off by less than 1e-8 there), which also
// keeps the digits 1 - cosf(x) loses near 0.
constexpr float OneMinusCosQuarterTurn(float x) {
    const float x2 = x * x;
    return x2 * (0.5f + x2 * (-1.f / 24.f +
                              x2 * (1.f / 720.f +
                                    x2 * (-1.f / 40320.f +
                                          x2 * (1.f / 3628800.f + x2 * (-1.f / 479001600.f))))));
}
// The three sine eases for t strictly inside 0..1, held within 0..1 as the library's sine is.
constexpr float InSine(float t) {
    return std::min(OneMinusCosQuarterTurn(t * (kPi / 2.f)), 1.f);
}
constexpr float OutSine(float t) {
    return std::min(SinQuarterTurn(t * (kPi / 2.f)), 1.f);
}
// Centring on t = 1/2 keeps the argument within the series' range: t = 0.25 gives 0.5 + 0.5 *
// sin(-pi/4), about 0.146.
constexpr float InOutSine(float t) {
    // (1 - cos(pi t)) / 2 = (1 + sin(pi (t - 1/2))) / 2
    return std::clamp(0.5f + 0.5f * SinQuarterTurn(kPi * (t - 0.5f)), 0.f, 1.f);
}
}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Needed for exact ends: InExpo's formula alone would give 2^-10 at t = 0, not 0.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            return OutSine(t);
        case Ease::InOutSine:
            return InOutSine(t);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2.f * t * t : 1.f - Sq(-2.f * t + 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - (1.f - t) * (1.f - t) * (1.f - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - Cube(-2.f * t + 2.f) / 2.f;
        case Ease::InExpo:
            return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f
                            : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            // Splitting at 0.5 also keeps both square roots' arguments from going negative.
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - Sq(-2.f * t + 2.f)) + 1.f) / 2.f;
        case Ease::InBack:
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2.f * t;
            return t < 0.5f
                       ? (u * u * ((kBackInOut + 1.f) * u - kBackInOut)) / 2.f
                       : ((u - 2.f) * (u - 2.f) * ((kBackInOut + 1.f) * (u - 2.f) + kBackInOut) +
                          2.f) /
                             2.f;
        }
        case Ease::InElastic:
            // The phase makes the sine reach -1 at t = 1, (10 - 10.75) * 2pi/3 = -pi/2, so the
            // curve runs into 1 without a jump.
            return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * kElastic) + 1.f;
        case Ease::InOutElastic:
            // At t = 0.5 the sine's argument is -1.125 * 2pi/4.5 = -pi/2, so both branches meet at
            // 0.5.
            return t < 0.5f ? -(std::exp2(20.f * t - 10.f) *
                                std::sin((20.f * t - 11.125f) * kElasticInOut)) /
                                  2.f
                            : (std::exp2(-20.f * t + 10.f) *
                               std::sin((20.f * t - 11.125f) * kElasticInOut)) /
                                      2.f +
                                  1.f;
    }
    // Reached only by a value that is no enumerator, which then plays as linear.
    return t;
}

}  // namespace ec
