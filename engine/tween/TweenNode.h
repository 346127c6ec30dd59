#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTrack.h"

namespace ec {

// How a looping tween or sequence starts its next loop: from the beginning again, or by playing
// the previous loop backwards (back and forth).
enum class LoopType : uint8_t { Restart, Yoyo };

// Names one tween or sequence of the tween system. Serials are never reused, so a handle to a
// finished tween simply finds nothing.
struct TweenId {
    uint32_t index = 0;
    uint32_t serial = 0;
};

// One entry of a sequence's timeline: a nested tween or sequence, or a callback.
struct SequenceItem {
    static constexpr uint32_t kCallback = std::numeric_limits<uint32_t>::max();
    double at = 0.0;
    uint32_t child = kCallback;
    // Held in place: the step takes it out for the call (the call may kill this very timeline
    // and clear its items) and puts it back, which moves the closure and never allocates.
    std::function<void()> callback;
};

// A node's track, kept inside the node when it is small (most are), so that updating a tween
// reads one stretch of memory instead of chasing a pointer per tween.
class TrackSlot {
public:
    static constexpr size_t kInline = 96;

    TrackSlot() = default;
    ~TrackSlot() { Reset(); }
    TrackSlot(const TrackSlot&) = delete;
    TrackSlot& operator=(const TrackSlot&) = delete;

    template <class T, class... Args>
    void Emplace(Args&&... args) {
        Reset();
        if constexpr (sizeof(T) <= kInline && alignof(T) <= alignof(std::max_align_t)) {
            ptr_ = new (buffer_) T(std::forward<Args>(args)...);
            inline_ = true;
        } else {
            ptr_ = new T(std::forward<Args>(args)...);
            inline_ = false;
        }
    }
    void Reset() {
        if (!ptr_) return;
        if (inline_)
            ptr_->~TweenTrack();
        else
            delete ptr_;
        ptr_ = nullptr;
    }
    TweenTrack* get() const { return ptr_; }
    TweenTrack* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    TweenTrack* ptr_ = nullptr;
    bool inline_ = false;
    alignas(std::max_align_t) std::byte buffer_[kInline];
};

// The tween system's record of a tween or a sequence. Game code holds Tween/Sequence handles and
// never keeps a pointer to one of these.
struct alignas(64) TweenNode {
    enum class State : uint8_t { Free, Alive, Killed };
    // A control asked for while the node's own step is running; done when the step ends.
    enum class Pending : uint8_t { None, Complete, CompleteWithCallbacks, Restart };

    // What a frame's update reads sits in the first two cache lines: this header, then the
    // track kept in place.
    uint32_t serial = 0;
    State state = State::Free;
    Pending pending = Pending::None;
    bool killAfterPending = false;
    bool isSequence = false;
    bool nested = false;  // owned by a sequence, which drives its time
    bool busy = false;    // its step is running (callbacks may try to control it)
    bool paused = false;
    bool started = false;  // start values captured (tween) / first step taken (sequence)
    bool complete = false;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool delayDone = true;
    bool hasCurve = false;     // `curve` is set
    bool hasLink = false;      // `link` is set
    bool hasOnUpdate = false;  // `onUpdate` is set
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;         // -1: forever
    float duration = 0.f;  // one loop; for a sequence the end of its last item
    float delay = 0.f;
    // Since the delay ended, all loops; a sequence reads -1 before its first step.
    double elapsed = 0.0;
    const Liveness* life = nullptr;  // targetLife's, read without touching the shared pointer
    const void* target = nullptr;    // what Kill(target) finds it by
    TrackSlot track;                 // empty for delayed calls and sequences

    // The rest is read when a tween starts, calls back or is controlled.
    double delayElapsed = 0.0;
    std::unique_ptr<AnimationCurve> curve;       // used as the ease when set
    std::shared_ptr<const Liveness> targetLife;  // the target's, when it is an engine object
    std::shared_ptr<const Liveness> link;        // the object whose destruction kills the tween
    std::function<void()> onUpdate;
    double lastInsertAt = 0.0;  // where Join puts the next item
    std::function<void()> onComplete;
    std::vector<SequenceItem> items;       // sequences: sorted by time, ties in insertion order
    uint32_t nextWithTarget = UINT32_MAX;  // the next node in its target's bucket, or none

    TweenNode() = default;
    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;

    bool alive() const { return state == State::Alive; }
    bool endless() const { return loops < 0 && duration > 0.f; }
    // Time from the end of the delay to the end of the last loop (infinite for endless loops).
    double fullDuration() const {
        if (duration <= 0.f) return 0.0;
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(duration) * (loops < 1 ? 1 : loops);
    }
    bool linksAlive() const { return (!life || life->alive) && (!hasLink || link->alive); }
};

}  // namespace ec
