/*
 * Evaluates piecewise cubic curves and converts them to and from JSON. Everything rests on the
 * keys being sorted by time: the constructor sorts, insertion keeps the order, and evaluation
 * finds its segment by binary search. The factories and the reader differ only in the tangents
 * they fill in before handing keys to the constructor.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace ec {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order, which decides the values before and
    // after a jump.
    std::stable_sort(keys_.begin(), keys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal tangents matching the chord make the cubic a straight line: (0, 0) to (2, 10) gives
    // slope 5. Equal times give 0 instead of dividing by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, 0.f, slope}, {t1, v1, slope, 0.f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0.f, 0.f}, {t1, v, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Flat at both ends: a quarter of the way through the time, the value has covered 0.15625 of
    // its range.
    return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // A key with an existing time goes after those already there, as in the constructor's sort.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly later than `time`. With keys at 0, 1, 1, 2, time 1 starts from
    // the second key at 1, so a jump takes its new value at once.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time while the basis runs over 0..1, hence the factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::EvaluateNormalized(float t) const {
    // An empty curve acts as a linear ease here, whereas Evaluate gives 0.
    if (keys_.empty()) return t;
    const float first = keys_.front().time, last = keys_.back().time;
    return Evaluate(first + (last - first) * t);
}

// `v` is assigned only at the end, so input that is rejected leaves it unchanged.
void Codec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& v, ReadContext& c) {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array())
        return c.Error("expected a curve {\"keys\": [[time, value], ...]}");
    PointerScope scope(c, "keys");
    const auto& list = j["keys"];
    std::vector<Keyframe> keys;
    std::vector<bool> hasTangents;
    for (size_t i = 0; i < list.size(); ++i) {
        PointerScope item(c, i);
        float f[4] = {};
        size_t n = 0;
        if (!detail::ReadFloats(list[i], f, 2, 4, n, c)) return;
        if (n == 3)
            return c.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
        keys.push_back({f[0], f[1], f[2], f[3]});
        hasTangents.push_back(n == 4);
    }
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time < keys[i - 1].time) return c.Error("keys must be in time order");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (hasTangents[i]) continue;
        auto slope = [&](size_t a, size_t b) {
            const float dt = keys[b].time - keys[a].time;
            return dt > 0.f ? (keys[b].value - keys[a].value) / dt : 0.f;
        };
        // End keys reuse their only neighbouring slope, and a lone key gets 0. For [0,0], [1,2],
        // [3,2] the middle key gets 2 in and 0 out, a sharp corner.
        const float in = i > 0 ? slope(i - 1, i) : (keys.size() > 1 ? slope(0, 1) : 0.f);
        const float out = i + 1 < keys.size() ? slope(i, i + 1) : in;
        keys[i].inTangent = in;
        keys[i].outTangent = out;
    }
    v = AnimationCurve(std::move(keys));
}

void Codec<AnimationCurve>::Write(nlohmann::json& j, const AnimationCurve& v, WriteContext&) {
    j = nlohmann::json::object();
    j["keys"] = nlohmann::json::array();
    // Tangents are written for every key, so ones derived while reading become explicit.
    for (auto& k : v.keys()) j["keys"].push_back({k.time, k.value, k.inTangent, k.outTangent});
}

}  // namespace ec
