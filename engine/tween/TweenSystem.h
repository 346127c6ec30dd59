#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/EngineSubsystem.h"
#include "engine/tween/TweenNode.h"

namespace ec {

// Runs every tween and sequence once per frame, in the frame's tween phase (after Update and the
// routines, before LateUpdate). One per engine; game code talks to it through ec::Tweens and the
// Tween/Sequence handles.
//
// Rules every tween follows:
// - A tween reads its start value when it starts, after its delay. A tween made during the tween
//   phase (in a callback) first moves in the next frame.
// - A tween whose target or linked object has been destroyed is killed without callbacks; a
//   tween nested in a sequence just stops writing and the sequence goes on.
// - Kill(complete) puts a finite tween on its end value and runs its OnComplete, but no callback
//   inside a sequence; an endless tween cannot be completed and is killed where it is.
// - Complete(withCallbacks) also runs the sequence callbacks it jumps over when asked to.
// - OnComplete runs whenever a tween finishes; OnUpdate and the callbacks inside a sequence run
//   only in ordinary updates and in Complete(true).
class TweenSystem final : public EngineSubsystem {
public:
    explicit TweenSystem(SubsystemHost& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    static TweenSystem* Current();

    // Room set aside up front; going past either figure grows it and logs a warning.
    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    int liveTweens() const { return liveTweens_; }
    int liveSequences() const { return liveSequences_; }

    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease defaultEase() const { return defaultEase_; }

    // A playing tween of `duration` seconds; without a track it is a timer that only calls back.
    TweenId Create(float duration);
    template <class Track, class... Args>
    TweenId Create(float duration, Args&&... args) {
        const TweenId id = Create(duration);
        Find(id)->track.Emplace<Track>(std::forward<Args>(args)...);
        return id;
    }
    TweenId CreateSequence();
    // The live (not killed, not finished-and-killed) node, or null.
    TweenNode* Find(TweenId id);

    void Kill(TweenId id, bool complete);
    void Complete(TweenId id, bool withCallbacks);
    void Restart(TweenId id);
    // Moves a live root tween or sequence into `sequence` at time `at`; false if either is gone,
    // either has started playing, the child is already nested, or it is the sequence itself.
    bool AddToSequence(TweenId sequence, TweenId child, double at);
    // Ignored (with a log line) once the sequence has started.
    void AddCallback(TweenId sequence, double at, std::function<void()> callback);

    // Sets the target Kill(target) and friends find the node by (the handles' SetTarget).
    void SetTarget(TweenId id, const void* target);

    // Every live root tween or sequence whose target is `target`. They return how many there were.
    int KillTarget(const void* target, bool complete);
    int CompleteTarget(const void* target, bool withCallbacks);
    bool IsTweening(const void* target) const;
    int KillAll(bool complete);

    // One frame of the tween phase; reads ec::Time.
    void Tick();

private:
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr size_t kShortTimeline = 4;

    TweenNode& Node(uint32_t index) const {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    uint32_t Allocate(bool sequence);
    void Free(uint32_t index);
    void Reserve(size_t nodes);
    void GrowIfFull(bool sequence);
    void Register(uint32_t index);
    // Drops killed and nested nodes from roots_ (and frees the killed ones).
    void Compact();
    void RootsWithTarget(const void* target, std::vector<TweenId>& out) const;  // null: all
    // Whether position `i` of roots_ holds a root: during Tick the entries already stepped are
    // moved down as the step goes, and those between the kept ones and the next are stale.
    bool RootAt(size_t i) const { return !ticking_ || i < keptRoots_ || i >= nextRoot_; }
    // The first node of a target's bucket; the rest follow through `nextWithTarget`.
    uint32_t& TargetBucket(const void* target);
    uint32_t TargetBucket(const void* target) const;
    void Unindex(uint32_t index);
    class Snapshot;

    void Advance(uint32_t index, double to, bool callbacks);
    void Finish(uint32_t index);
    void RunPending(uint32_t index);
    void CompleteNow(uint32_t index, bool withCallbacks);
    void RestartNow(uint32_t index);
    void MarkKilled(TweenNode& node);

    void ApplyTween(TweenNode& node, double t);
    static bool IsPlain(const TweenNode& node);
    bool StepPlain(uint32_t index, double to);
    void StepSequence(TweenNode& seq, double from, double to, bool callbacks);
    // Runs the callback at item `i` of `seq`; false once the call has killed the timeline.
    bool RunCallback(TweenNode& seq, size_t i);
    void StepForward(TweenNode& seq, double a, double b, bool callbacks);
    void StepBackward(TweenNode& seq, double a, double b, bool callbacks);
    void GotoChild(TweenNode& child, double local, bool callbacks);
    void Rewind(TweenNode& seq);

    std::vector<std::unique_ptr<TweenNode[]>> chunks_;
    uint32_t used_ = 0;  // slots ever handed out
    std::vector<uint32_t> free_;
    std::vector<uint32_t> roots_;    // top-level nodes in creation order
    std::vector<uint32_t> pending_;  // made during Tick, join roots_ after it
    bool ticking_ = false;
    size_t keptRoots_ = 0;  // during Tick: roots_[0, keptRoots_) are the stepped roots kept
    size_t nextRoot_ = 0;   // during Tick: roots_[nextRoot_, end) are still to step
    // Nodes with a target, by a hash of the target: Kill(target) looks at a few nodes instead
    // of every root (a pop-up kills its own tweens each time it shows). A bucket is a list
    // through its nodes, so filing a node never allocates, however the targets happen to hash.
    static constexpr size_t kTargetBuckets = 256;
    // Control calls whose tween lists exist from the start, and the room each list has.
    static constexpr int kSnapshotDepths = 4;
    static constexpr size_t kSnapshotRoom = 32;
    std::vector<uint32_t> byTarget_;
    bool rootsChanged_ = false;     // a root was killed or nested since the last Compact
    uint32_t rootChanges_ = 0;      // counts roots killed or nested, to tell whose step did it
    std::vector<uint32_t> toFree_;  // killed roots found by the frame's walk
    int tweenCapacity_ = 500;
    int sequenceCapacity_ = 300;
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    Ease defaultEase_ = Ease::OutQuad;
    std::deque<std::vector<TweenId>> snapshots_;  // by nesting depth of the control calls
    size_t snapshotDepth_ = 0;
};

}  // namespace ec
