/*
 * Builds tweens for a transform's position, rotation and scale, plus timers and sequences, and
 * passes control calls on to the current TweenSystem. Straight moves and scales hand a getter and
 * a setter to Tweens::To; rotations, jumps and shakes have tracks of their own, whose Capture must
 * run before Apply because it works out what Apply reads. Since Capture runs when the tween
 * starts, a delayed tween sets off from wherever the transform is by then. Tracks and lambdas hold
 * plain Transform pointers and own nothing. Where no system is current, the calls that ask for one
 * return an empty handle, 0 or false, or do nothing.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"

namespace ec {

namespace {

// Filing the tween under its transform is what lets Kill(target), Complete(target) and
// IsTweening(target) find it.
Tween OnTransform(Tween tween, Transform& t) {
    return tween.SetTarget(t);
}

// The type of `to` follows from what the getter returns: a float for one axis, a vec3 for a whole
// position.
template <class Get, class Set>
Tween TransformTween(Transform& t, Get get, Set set,
                     std::type_identity_t<std::invoke_result_t<Get&>> to, float duration) {
    return OnTransform(Tweens::To(std::move(get), std::move(set), to, duration), t);
}

// One instance per axis and space: the egg hovers and most moves run one of these every frame.
template <int Axis, bool Local>
Tween AxisMove(Transform& t, float to, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p] { return (Local ? p->localPosition() : p->position())[Axis]; },
        [p](float v) {
            // The position is read afresh on every write and only one component replaced, so a
            // MoveX and a MoveY can run on the same transform together. Writing back a vector kept
            // from the start would undo the other tween's axis.
            glm::vec3 pos = Local ? p->localPosition() : p->position();
            pos[Axis] = v;
            if constexpr (Local)
                p->SetLocalPosition(pos);
            else
                p->SetPosition(pos);
        },
        to, duration);
}

// Unlike AxisMove, the axis is a run-time value here, captured by both lambdas; it must be 0, 1 or
// 2.
Tween AxisScale(Transform& t, int axis, float to, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p, axis] { return p->localScale()[axis]; },
        [p, axis](float v) {
            glm::vec3 s = p->localScale();
            s[axis] = v;
            p->SetLocalScale(s);
        },
        to, duration);
}

glm::vec3 GetPosition(const Transform& t, bool local) {
    return local ? t.localPosition() : t.position();
}
void SetPosition(Transform& t, bool local, const glm::vec3& p) {
    local ? t.SetLocalPosition(p) : t.SetPosition(p);
}

// Turns a transform in one of two ways: Beyond360 blends Euler angles, so whole turns count, and
// any other mode follows the shorter arc between two quaternions.
class RotationTrack final : public TweenTrack {
public:
    RotationTrack(Transform& t, bool local, const glm::vec3& euler, RotateMode mode)
        : t_(&t), local_(local), mode_(mode), endEuler_(euler) {}

    void Capture(bool relative) override {
        startQ_ = local_ ? t_->localRotation() : t_->rotation();
        // The angles come from a quaternion, which keeps no count of whole turns made earlier.
        startEuler_ = math::ToEuler(startQ_);
        // Beyond360 blends these numbers as they are: from 0 to -360 is a whole turn.
        if (relative) endEuler_ = startEuler_ + endEuler_;
        endQ_ = math::Euler(endEuler_);
        // The arc between the two rotations, worked out once instead of in every update.
        float cosTheta = glm::dot(startQ_, endQ_);
        // q and -q are the same rotation, and a negative dot product means the stored pair spans
        // the longer way round. From 0 to 270 degrees about one axis the dot is cos(135°), about
        // -0.71; after the flip theta_ is 45° and the object turns 90° the other way.
        if (cosTheta < 0.f) {
            endQ_ = -endQ_;
            cosTheta = -cosTheta;
        }
        // Rounding can push the dot product just above 1, where acos would give NaN.
        theta_ = std::acos(std::min(cosTheta, 1.f));
        sinTheta_ = std::sin(theta_);
    }
    void Apply(float eased, float) override {
        glm::quat q;
        // Progress 0 writes the captured quaternion itself in either mode, with no trip through
        // Euler angles.
        if (eased == 0.f) {
            q = startQ_;
        } else if (mode_ == RotateMode::Beyond360) {
            q = math::Euler(startEuler_ * (1.f - eased) + endEuler_ * eased);
        } else if (eased == 1.f) {
            q = endQ_;
        } else if (sinTheta_ < 1e-4f) {
            // After the flip theta_ is at most 90°, so a tiny sine means the two rotations nearly
            // coincide. Dividing by it would blow up; a normalised straight blend is as good over
            // so short an arc.
            q = glm::normalize(startQ_ * (1.f - eased) + endQ_ * eased);
        } else {
            // Spherical blend at constant angular speed. For theta_ = 45° and eased 0.5 both
            // weights are sin(22.5°) / sin(45°), about 0.54. An ease that overshoots 1 carries on
            // along the same arc.
            q = startQ_ * (std::sin((1.f - eased) * theta_) / sinTheta_) +
                endQ_ * (std::sin(eased * theta_) / sinTheta_);
        }
        local_ ? t_->SetLocalRotation(q) : t_->SetRotation(q);
    }

private:
    Transform* t_;
    bool local_;
    RotateMode mode_;
    glm::vec3 endEuler_;
    glm::vec3 startEuler_{0.f};
    glm::quat startQ_{1.f, 0.f, 0.f, 0.f};
    glm::quat endQ_{1.f, 0.f, 0.f, 0.f};
    float theta_ = 0.f;
    float sinTheta_ = 0.f;
};

// The eased progress drives the straight path while the un-eased one drives the hops, so each hop
// lasts equally long whatever the ease. A jump count of 0 or less leaves a plain move.
class JumpTrack final : public TweenTrack {
public:
    JumpTrack(Transform& t, bool local, const glm::vec3& to, float power, int jumps)
        : t_(&t), local_(local), end_(to), power_(power), jumps_(std::max(jumps, 0)) {}

    void Capture(bool relative) override {
        start_ = GetPosition(*t_, local_);
        if (relative) end_ += start_;
    }
    void Apply(float eased, float linear) override {
        glm::vec3 p = TweenValue<glm::vec3>::Blend(start_, end_, eased);
        if (linear < 1.f && jumps_ > 0) {
            // One parabola per jump over the un-eased time, 0 at both feet and `power` at the top.
            const float f = linear * static_cast<float>(jumps_);
            // u is the progress within the current hop. With 2 jumps, linear 0.25 gives u = 0.5
            // and the full power_, 0.5 gives u = 0 and a landing, and 0.625 gives u = 0.25 and
            // 0.75 of power_.
            const float u = f - std::floor(f);
            p.y += power_ * 4.f * u * (1.f - u);
        }
        SetPosition(*t_, local_, p);
    }

private:
    Transform* t_;
    bool local_;
    glm::vec3 end_;
    float power_;
    int jumps_;
    glm::vec3 start_{0.f};
};

// Moves the local position through a list of random offsets from where it stood at the start. The
// first and last offsets are zero, so the shake returns to its starting point.
class ShakeTrack final : public TweenTrack {
public:
    ShakeTrack(Transform& t, float duration, const glm::vec3& strength, int vibrato,
               float randomness, bool snapping, bool fadeOut)
        : t_(&t),
          duration_(duration),
          strength_(strength),
          vibrato_(vibrato),
          randomness_(randomness),
          snapping_(snapping),
          fadeOut_(fadeOut) {}

    // The path is drawn when the shake starts, from the engine's generator.
    void Capture(bool) override {
        start_ = t_->localPosition();
        // vibrato_ is moves per second: 10 over 0.5 s makes 5 moves and 6 points. At least 2 moves
        // are needed for one point to lie away from the start.
        const int moves = std::max(2, static_cast<int>(std::lround(vibrato_ * duration_)));
        points_.assign(static_cast<size_t>(moves) + 1, glm::vec3(0.f));
        glm::vec3 dir = Direction(Random::insideUnitSphere());
        // Maps 0..180 to a weight of 0..2. At 0 each direction is the exact reverse of the last
        // and the shake stays on one line.
        const float jitter = std::clamp(randomness_, 0.f, 180.f) / 90.f;
        for (int i = 1; i < moves; ++i) {
            // With 5 moves the fade runs 0.8, 0.6, 0.4, 0.2 over the inner points.
            const float fade =
                fadeOut_ ? 1.f - static_cast<float>(i) / static_cast<float>(moves) : 1.f;
            points_[static_cast<size_t>(i)] = dir * strength_ * fade;
            dir = Direction(-dir + Random::insideUnitSphere() * jitter);
        }
    }
    void Apply(float eased, float) override {
        // The clamp keeps an overshooting ease from indexing outside the points.
        const float x = std::clamp(eased, 0.f, 1.f) * static_cast<float>(points_.size() - 1);
        // At eased 1 with 6 points x is 5, so i is held at 4 and f becomes 1, which lands on the
        // last point without reading past it.
        const size_t i = std::min(static_cast<size_t>(x), points_.size() - 2);
        const float f = x - static_cast<float>(i);
        glm::vec3 p = start_ + TweenValue<glm::vec3>::Blend(points_[i], points_[i + 1], f);
        if (snapping_) p = glm::round(p);
        t_->SetLocalPosition(p);
    }

private:
    // Unit vector along v. The fixed fallback avoids dividing by zero when a reversed direction
    // and its jitter cancel out.
    static glm::vec3 Direction(const glm::vec3& v) {
        const float len = glm::length(v);
        return len > 1e-4f ? v / len : glm::vec3(1.f, 0.f, 0.f);
    }

    Transform* t_;
    float duration_;
    glm::vec3 strength_;
    int vibrato_;
    float randomness_;
    bool snapping_;
    bool fadeOut_;
    glm::vec3 start_{0.f};
    std::vector<glm::vec3> points_;
};

// The arguments after `duration` go to the track's constructor, behind the transform.
template <class Track, class... Args>
Tween FromTrack(Transform& t, float duration, Args&&... args) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return {};
    return OnTransform(Tween(s->Create<Track>(duration, t, std::forward<Args>(args)...)), t);
}

}  // namespace

Tween Tweens::Move(Transform& t, const glm::vec3& to, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p] { return p->position(); }, [p](glm::vec3 v) { p->SetPosition(v); }, to, duration);
}

Tween Tweens::LocalMove(Transform& t, const glm::vec3& to, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p] { return p->localPosition(); }, [p](glm::vec3 v) { p->SetLocalPosition(v); }, to,
        duration);
}

Tween Tweens::MoveX(Transform& t, float to, float d) {
    return AxisMove<0, false>(t, to, d);
}
Tween Tweens::MoveY(Transform& t, float to, float d) {
    return AxisMove<1, false>(t, to, d);
}
Tween Tweens::MoveZ(Transform& t, float to, float d) {
    return AxisMove<2, false>(t, to, d);
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return AxisMove<0, true>(t, to, d);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return AxisMove<1, true>(t, to, d);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return AxisMove<2, true>(t, to, d);
}

Tween Tweens::Jump(Transform& t, const glm::vec3& to, float power, int jumps, float duration) {
    return FromTrack<JumpTrack>(t, duration, false, to, power, jumps);
}

Tween Tweens::LocalJump(Transform& t, const glm::vec3& to, float power, int jumps, float duration) {
    return FromTrack<JumpTrack>(t, duration, true, to, power, jumps);
}

Tween Tweens::Scale(Transform& t, const glm::vec3& to, float duration) {
    Transform* p = &t;
    return TransformTween(
        t, [p] { return p->localScale(); }, [p](glm::vec3 v) { p->SetLocalScale(v); }, to,
        duration);
}

Tween Tweens::Scale(Transform& t, float uniform, float duration) {
    return Scale(t, glm::vec3(uniform), duration);
}

Tween Tweens::ScaleX(Transform& t, float to, float d) {
    return AxisScale(t, 0, to, d);
}
Tween Tweens::ScaleY(Transform& t, float to, float d) {
    return AxisScale(t, 1, to, d);
}
Tween Tweens::ScaleZ(Transform& t, float to, float d) {
    return AxisScale(t, 2, to, d);
}

Tween Tweens::Rotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
    return FromTrack<RotationTrack>(t, duration, false, euler, mode);
}

Tween Tweens::LocalRotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
    return FromTrack<RotationTrack>(t, duration, true, euler, mode);
}

Tween Tweens::ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    // The duration goes in twice: once as the tween's length, once for the track to count its
    // moves. Linear ease replaces the default so that the points are passed at an even pace.
    return FromTrack<ShakeTrack>(t, duration, duration, strength, vibrato, randomness, snapping,
                                 fadeOut)
        .SetEase(Ease::Linear);
}

// The second scale reads its start when its turn comes, so it leaves from the peak. The sequence
// needs the target itself, because lookups by target cover only root nodes, not the tweens nested
// inside.
Sequence Tweens::ScalePulse(Transform& t, float peak, float upTime, float downTime, float rest) {
    return NewSequence()
        .SetTarget(t)
        .Append(Scale(t, peak, upTime))
        .Append(Scale(t, rest, downTime));
}

// A zero-length timer: the delay does the waiting and OnComplete makes the call. Killing it with
// `complete` set runs `fn` early, killing it without drops the call, and with no current system
// `fn` never runs.
Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return {};
    return Tween(s->Create(0.f))
        .SetDelay(delay)
        .SetIgnoreTimeScale(ignoreTimeScale)
        .OnComplete(std::move(fn));
}

Tween Tweens::Timer(float duration) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return {};
    return Tween(s->Create(duration));
}

Sequence Tweens::NewSequence() {
    TweenSystem* s = TweenSystem::Current();
    return s ? Sequence(s->CreateSequence()) : Sequence();
}

// Returns how many root tweens and sequences had this target.
int Tweens::Kill(const void* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillTarget(target, complete) : 0;
}

int Tweens::Complete(const void* target, bool withCallbacks) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->CompleteTarget(target, withCallbacks) : 0;
}

bool Tweens::IsTweening(const void* target) {
    TweenSystem* s = TweenSystem::Current();
    return s && s->IsTweening(target);
}

int Tweens::KillAll(bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillAll(complete) : 0;
}

// With no current system the figures are dropped, not kept for a later one.
void Tweens::SetCapacity(int tweens, int sequences) {
    if (TweenSystem* s = TweenSystem::Current()) s->SetCapacity(tweens, sequences);
}

void Tweens::SetDefaultEase(Ease ease) {
    if (TweenSystem* s = TweenSystem::Current()) s->SetDefaultEase(ease);
}

}  // namespace ec
