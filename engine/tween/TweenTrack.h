#pragma once

#include <type_traits>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace ec {

// What a tween animates: it reads its start value when the tween starts (after its delay) and
// writes the value for an eased progress every update. `linear` is the un-eased progress, for
// tracks whose shape is not a straight blend (jump arcs, shakes).
class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    // `relative`: the end value given at creation is an offset from the start value.
    virtual void Capture(bool relative) = 0;
    virtual void Apply(float eased, float linear) = 0;
};

// How the values a getter/setter tween can animate blend and add up. a*(1-t) + b*t is exact at
// both ends, so a finished tween sits on its end value to the last bit.
template <class T>
struct TweenValue {
    static T Blend(const T& a, const T& b, float t) { return a * (1.f - t) + b * t; }
    static T Add(const T& a, const T& b) { return a + b; }
};

template <>
struct TweenValue<Color> {
    static Color Blend(const Color& a, const Color& b, float t) {
        const float s = 1.f - t;
        return {a.r * s + b.r * t, a.g * s + b.g * t, a.b * s + b.b * t, a.a * s + b.a * t};
    }
    static Color Add(const Color& a, const Color& b) {
        return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    }
};

template <class T>
concept Tweenable = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> || std::is_same_v<T, Color>;

// A value reached through a getter and a setter: any float, vector or colour of any object.
template <Tweenable T, class Get, class Set>
class ValueTrack final : public TweenTrack {
public:
    ValueTrack(Get get, Set set, T end) : get_(std::move(get)), set_(std::move(set)), end_(end) {}

    void Capture(bool relative) override {
        start_ = get_();
        if (relative) end_ = TweenValue<T>::Add(start_, end_);
    }
    void Apply(float eased, float) override { set_(TweenValue<T>::Blend(start_, end_, eased)); }

private:
    Get get_;
    Set set_;
    T start_{};
    T end_;
};

}  // namespace ec
