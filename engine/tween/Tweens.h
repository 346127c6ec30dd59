#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace ec {

// How a rotation tween turns: the shortest way to the end rotation, or through the Euler angles
// as given, so that -360 about z is a full clockwise turn.
enum class RotateMode : uint8_t { Fast, Beyond360 };

// Starting tweens. Everything here returns a playing handle; chain settings on it:
//
//   Tweens::Move(transform, target, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
//   Tweens::LocalMoveX(arrow, -arrow.localPosition().x, 1.f).SetLoops(-1, LoopType::Yoyo);
//   Tweens::ScaleX(transform(), 1.f, timeX).SetRelative().SetEase(curves.warpX).SetLoops(-1);
//   Tweens::To(*fill, &FillImage::amount, 0.f, burnTime).SetEase(Ease::Linear);
//   Tweens::DelayedCall(0.6f, [this] { FadeLabel(); }, /*ignoreTimeScale*/ true);
//   Tweens::Kill(egg.transform());          // stop, leaving values where they are
//   Tweens::Kill(button.transform(), true); // stop, jumping to the end values
//
// Transform tweens target their transform (Kill/Complete find them by it) and die with it.
// With no engine running they return an inactive handle.
class Tweens {
public:
    static Tween Move(Transform& t, const glm::vec3& to, float duration);
    static Tween LocalMove(Transform& t, const glm::vec3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);

    // Moves to `to` while hopping `jumps` times, each arc `power` high above the straight path.
    static Tween Jump(Transform& t, const glm::vec3& to, float power, int jumps, float duration);
    static Tween LocalJump(Transform& t, const glm::vec3& to, float power, int jumps,
                           float duration);

    static Tween Scale(Transform& t, const glm::vec3& to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);

    // Euler angles in degrees.
    static Tween Rotate(Transform& t, const glm::vec3& euler, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const glm::vec3& euler, float duration,
                             RotateMode mode = RotateMode::Fast);

    // Shakes the local position around where it is and comes back to it: `vibrato` moves per
    // second, each up to `strength` (per axis) away, turning up to `randomness` degrees off the
    // opposite of the previous move, smaller and smaller with `fadeOut`, rounded to whole units
    // with `snapping`. Linear unless given another ease.
    static Tween ShakePosition(Transform& t, float duration, const glm::vec3& strength,
                               int vibrato = 10, float randomness = 90.f, bool snapping = false,
                               bool fadeOut = true);
    // Uniform scale out to `peak` and back to `rest` (the egg's bump).
    static Sequence ScalePulse(Transform& t, float peak, float upTime, float downTime,
                               float rest = 1.f);

    // Any float, vector or colour through a getter and a setter (the value type is what the
    // getter returns). Set a target (SetTarget) when the setter writes into an engine object, so
    // the tween dies with it.
    template <class Get, class Set, Tweenable T = std::decay_t<std::invoke_result_t<Get&>>>
    static Tween To(Get get, Set set, std::type_identity_t<T> end, float duration) {
        TweenSystem* s = TweenSystem::Current();
        if (!s) return {};
        return Tween(
            s->Create<ValueTrack<T, Get, Set>>(duration, std::move(get), std::move(set), end));
    }
    // A field of an object; an engine object becomes the target.
    template <class O, Tweenable T>
    static Tween To(O& object, T O::*field, std::type_identity_t<T> end, float duration) {
        O* o = &object;
        Tween t =
            To([o, field] { return o->*field; }, [o, field](T v) { o->*field = v; }, end, duration);
        if constexpr (std::is_base_of_v<Object, O>) t.SetTarget(object);
        return t;
    }

    // A property read and written through member functions; an engine object becomes the target:
    //   Tweens::To(*group, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, 0.f, 0.15f);
    template <class O, class G, class S, Tweenable T = std::decay_t<G>>
    static Tween To(O& object, G (O::*get)() const, void (O::*set)(S), std::type_identity_t<T> end,
                    float duration) {
        O* o = &object;
        Tween t = To([o, get]() -> T { return (o->*get)(); }, [o, set](T v) { (o->*set)(v); }, end,
                     duration);
        if constexpr (std::is_base_of_v<Object, O>) t.SetTarget(object);
        return t;
    }

    // Calls `fn` after `delay` seconds (game time, or real time with ignoreTimeScale).
    static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);
    // A playing tween of `duration` seconds that animates nothing: a clock for OnUpdate steps
    // that need no callback list of their own (a wave reaching one object after another).
    static Tween Timer(float duration);
    // An empty playing timeline; fill it before the next tween phase.
    static Sequence NewSequence();

    // Every running tween or sequence with this target (not those inside sequences).
    static int Kill(const Object& target, bool complete = false) {
        return Kill(Key(&target), complete);
    }
    static int Kill(const void* target, bool complete = false);
    static int Complete(const Object& target, bool withCallbacks = false) {
        return Complete(Key(&target), withCallbacks);
    }
    static int Complete(const void* target, bool withCallbacks = false);
    static bool IsTweening(const Object& target) { return IsTweening(Key(&target)); }
    static bool IsTweening(const void* target);
    template <class T>
    requires std::is_base_of_v<Object, T>
    static int Kill(const T* target, bool complete = false) { return Kill(Key(target), complete); }
    template <class T>
    requires std::is_base_of_v<Object, T>
    static int Complete(const T* target, bool withCallbacks = false) {
        return Complete(Key(target), withCallbacks);
    }
    template <class T>
    requires std::is_base_of_v<Object, T>
    static bool IsTweening(const T* target) { return IsTweening(Key(target)); }
    static int KillAll(bool complete = false);

    static void SetCapacity(int tweens, int sequences);
    // The ease new tweens start with (OutQuad unless changed).
    static void SetDefaultEase(Ease ease);

private:
    // Engine objects are keyed by their Object address, whatever pointer type names them.
    static const void* Key(const Object* o) { return o; }
};

}  // namespace ec
