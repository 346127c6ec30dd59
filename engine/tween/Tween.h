#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/tween/TweenSystem.h"

namespace ec {

class Tween;
class Sequence;

// What tweens and sequences share: settings (chained, each returns the handle) and controls.
// A handle is a small value; once its tween has finished or been killed every call on it does
// nothing and the queries read as inactive.
template <class Self>
class TweenControls {
public:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }
    bool IsActive() const { return node() != nullptr; }
    bool IsPlaying() const {
        const TweenNode* n = node();
        return n && !n->paused && !n->complete;
    }
    bool IsComplete() const {
        const TweenNode* n = node();
        return n && n->complete;
    }
    // Seconds played since the delay ended, all loops together.
    float Elapsed() const {
        const TweenNode* n = node();
        return n && n->elapsed > 0.0 ? static_cast<float>(n->elapsed) : 0.f;
    }

    // The same at the precision the tween system keeps time in, which is what it times the
    // callbacks of a sequence against.
    double ElapsedExact() const {
        const TweenNode* n = node();
        return n && n->elapsed > 0.0 ? n->elapsed : 0.0;
    }

    // Before the tween starts; played once, not on every loop.
    Self& SetDelay(float seconds) {
        if (TweenNode* n = node(); n && !n->started) {
            n->delay = seconds > 0.f ? seconds : 0.f;
            n->delayDone = n->delay <= 0.f;
        }
        return self();
    }
    // `loops` plays in all; -1 loops forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (TweenNode* n = node()) {
            n->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            n->loopType = type;
        }
        return self();
    }
    // Run on real time (ec::Time::unscaledDeltaTime), unaffected by the game's time scale.
    Self& SetIgnoreTimeScale(bool ignore = true) {
        if (TweenNode* n = node()) n->ignoreTimeScale = ignore;
        return self();
    }
    // Off: a finished tween stays (complete, at its end) so that Restart can play it again.
    Self& SetAutoKill(bool autoKill) {
        if (TweenNode* n = node()) n->autoKill = autoKill;
        return self();
    }
    // What Tweens::Kill(target) and friends find it by. An engine object as target also ties
    // the tween to its life.
    Self& SetTarget(const Object& target) {
        if (TweenNode* n = node()) {
            TweenSystem::Current()->SetTarget(id_, &target);
            n->targetLife = target.liveness();
            n->life = n->targetLife.get();
        }
        return self();
    }
    template <class T>
    requires std::is_base_of_v<Object, T> Self& SetTarget(const T* target) {
        return target ? SetTarget(static_cast<const Object&>(*target))
                      : SetTarget(static_cast<const void*>(nullptr));
    }
    Self& SetTarget(const void* key) {
        if (TweenNode* n = node()) {
            TweenSystem::Current()->SetTarget(id_, key);
            n->targetLife.reset();
            n->life = nullptr;
        }
        return self();
    }
    // Killed (without callbacks) once `owner` is destroyed.
    Self& SetLink(const Object& owner) {
        if (TweenNode* n = node()) {
            n->link = owner.liveness();
            n->hasLink = true;
        }
        return self();
    }
    // After every update that moved it.
    Self& OnUpdate(std::function<void()> fn) {
        if (TweenNode* n = node()) {
            n->hasOnUpdate = static_cast<bool>(fn);
            n->onUpdate = std::move(fn);
        }
        return self();
    }
    // When its last loop ends (also when completed or killed with completion).
    Self& OnComplete(std::function<void()> fn) {
        if (TweenNode* n = node()) n->onComplete = std::move(fn);
        return self();
    }
    Self& Pause() {
        if (TweenNode* n = node()) n->paused = true;
        return self();
    }
    Self& Play() {
        if (TweenNode* n = node()) n->paused = false;
        return self();
    }

    // Stops it now. With `complete` a finite tween first jumps to its end (OnComplete runs,
    // callbacks inside a sequence do not); an endless one stops where it is.
    void Kill(bool complete = false) const {
        if (TweenSystem* s = TweenSystem::Current()) s->Kill(id_, complete);
    }
    // Jumps to the end; `withCallbacks` also runs the sequence callbacks jumped over. Does
    // nothing to endless loops.
    void Complete(bool withCallbacks = false) const {
        if (TweenSystem* s = TweenSystem::Current()) s->Complete(id_, withCallbacks);
    }
    // Back to the start values, delay included, and playing.
    void Restart() const {
        if (TweenSystem* s = TweenSystem::Current()) s->Restart(id_);
    }

protected:
    TweenNode* node() const {
        TweenSystem* s = TweenSystem::Current();
        return s ? s->Find(id_) : nullptr;
    }
    Self& self() { return static_cast<Self&>(*this); }

    TweenId id_;
};

// A tween of one value from its current value to an end value over a duration.
class Tween : public TweenControls<Tween> {
public:
    using TweenControls::TweenControls;

    Tween& SetEase(Ease ease) {
        if (TweenNode* n = node()) {
            n->ease = ease;
            n->curve.reset();
            n->hasCurve = false;
        }
        return *this;
    }
    // The curve's value over the tween's progress is the eased progress (0 = start, 1 = end).
    Tween& SetEase(const AnimationCurve& curve) {
        if (TweenNode* n = node()) {
            n->curve = std::make_unique<AnimationCurve>(curve);
            n->hasCurve = true;
        }
        return *this;
    }
    // The end value given at creation is added to the start value.
    Tween& SetRelative(bool relative = true) {
        if (TweenNode* n = node(); n && !n->started) n->relative = relative;
        return *this;
    }
};

// A timeline of tweens and callbacks, filled before it starts (in the frame it is made). Tweens
// placed in it must not have started either; they are driven by it: their own delay
// shifts them inside the timeline, controls called on them do nothing, and an endless tween
// plays once. Callbacks at the same time run in the order they were added; a callback at time t
// runs in the first frame whose timeline time reaches t.
class Sequence : public TweenControls<Sequence> {
public:
    using TweenControls::TweenControls;

    // At the current end of the timeline.
    Sequence& Append(const Tween& tween) { return Add(tween.id(), end()); }
    Sequence& Append(const Sequence& seq) { return Add(seq.id(), end()); }
    // At the start time of the item added last.
    Sequence& Join(const Tween& tween) { return Add(tween.id(), lastAt()); }
    Sequence& Join(const Sequence& seq) { return Add(seq.id(), lastAt()); }
    Sequence& Insert(float at, const Tween& tween) { return Add(tween.id(), at); }
    Sequence& Insert(float at, const Sequence& seq) { return Add(seq.id(), at); }
    Sequence& AppendInterval(float seconds) {
        if (TweenNode* n = node(); n && seconds > 0.f) n->duration += seconds;
        return *this;
    }
    Sequence& AppendCallback(std::function<void()> fn) {
        return InsertCallback(end(), std::move(fn));
    }
    Sequence& InsertCallback(float at, std::function<void()> fn) {
        if (TweenSystem* s = TweenSystem::Current()) s->AddCallback(id_, at, std::move(fn));
        return *this;
    }
    // Length of one loop.
    float Duration() const {
        const TweenNode* n = node();
        return n ? n->duration : 0.f;
    }

private:
    Sequence& Add(TweenId child, double at) {
        if (TweenSystem* s = TweenSystem::Current()) s->AddToSequence(id_, child, at);
        return *this;
    }
    float end() const { return Duration(); }
    double lastAt() const {
        const TweenNode* n = node();
        return n ? n->lastInsertAt : 0.0;
    }
};

}  // namespace ec
