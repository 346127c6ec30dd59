#pragma once

#include <vector>

#include "engine/reflect/Codec.h"

namespace ec {

// One key of a curve: a value at a time with the slopes going in and out of it.
struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

// A float over time, as content authors draw it: cubic Hermite segments between keys, clamped to
// the first and last key outside their range.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    // The curve with its first-to-last-key span mapped onto 0..1: how a curve serves as a
    // tween's ease (a tween's progress 1 reads the last key).
    float EvaluateNormalized(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    void AddKey(const Keyframe& key);

private:
    std::vector<Keyframe> keys_;
};

// Content form: {"keys": [[time, value], [time, value, inTangent, outTangent], ...]}. Keys given
// without tangents get the slope towards their neighbours, so two keys make a straight line.
template <>
struct Codec<AnimationCurve> : PlainCodec<AnimationCurve> {
    static void Read(const nlohmann::json& j, AnimationCurve& v, ReadContext& c);
    static void Write(nlohmann::json& j, const AnimationCurve& v, WriteContext&);
};

}  // namespace ec
