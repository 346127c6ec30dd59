#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/BitCast.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ec {

namespace {
TweenSystem* g_current = nullptr;
// Process-wide, so that a handle kept from an earlier engine never finds a node of a later one.
uint32_t g_nextSerial = 1;

// Initialising this constant performs the registration, so no other code has to call it.
const bool kRegistered =
    RegisterSubsystem([](SubsystemHost& engine) { return std::make_unique<TweenSystem>(engine); });

// Loop index and position inside that loop for a time since the start (floor-based: a time on a
// loop boundary belongs to the loop that begins there). Before the start: loop 0, position -1.
struct LoopPoint {
    int64_t loop;
    double pos;
};
// With duration 2 and 3 loops, t = 2 gives loop 1 at 0, but t = 6 gives loop 2 at 2: the very end
// stays in the last loop instead of opening a fourth. The clamp absorbs rounding in the
// subtraction.
LoopPoint Split(const TweenNode& n, double t) {
    const double d = n.duration;
    if (t < 0.0) return {0, -1.0};
    if (d <= 0.0) return {0, 0.0};
    if (n.loops >= 0 && t >= n.fullDuration()) return {std::max(n.loops, 1) - 1, d};
    const auto loop = static_cast<int64_t>(std::floor(t / d));
    return {loop, std::clamp(t - static_cast<double>(loop) * d, 0.0, d)};
}

// Position within the timeline of a loop: yoyo loops with an odd index run backwards.
double LocalPos(const TweenNode& n, int64_t loop, double pos) {
    // The -1 of a step not yet taken passes through unmirrored; StepForward needs it to count
    // items at time 0 as still ahead.
    if (pos < 0.0) return pos;
    return (n.loopType == LoopType::Yoyo && (loop & 1)) ? n.duration - pos : pos;
}

double SpanOf(const TweenNode& child) {
    return child.delay + child.fullDuration();
}

// A tween that simply runs on from one frame to the next (alive, at the top level, started, past
// its delay, neither paused nor finished, on game time, with no link, curve or update callback of
// its own, no control waiting) is most of what a frame steps. Its flags are adjacent bytes, so it
// is told apart by two masked compares instead of a branch per flag.
constexpr size_t kFlagBytes = 16;  // from `state` to `hasOnUpdate`
using FlagBytes = std::array<unsigned char, kFlagBytes>;
constexpr unsigned char kAny = 0x00;
constexpr unsigned char kAll = 0xff;
constexpr unsigned char kAlive = static_cast<unsigned char>(TweenNode::State::Alive);
// state, pending, killAfterPending, isSequence, nested, busy, paused, started,
// complete, autoKill, ignoreTimeScale, relative, delayDone, hasCurve, hasLink, hasOnUpdate
constexpr FlagBytes kSteadyMask{kAll, kAll, kAny, kAll, kAll, kAll, kAll, kAll,
                                kAll, kAny, kAll, kAny, kAll, kAll, kAll, kAll};
constexpr FlagBytes kSteadyWant{kAlive, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
constexpr auto kMaskWords = BitCast<std::array<uint64_t, 2>>(kSteadyMask);
constexpr auto kWantWords = BitCast<std::array<uint64_t, 2>>(kSteadyWant);

[[gnu::always_inline]] inline bool Steady(const TweenNode& n) {
    // The byte order the masks assume; a reordered header fails to build here.
    static_assert(sizeof(TweenNode::State) == 1 && sizeof(TweenNode::Pending) == 1);
    const auto* flags = reinterpret_cast<const unsigned char*>(&n.state);
    assert(flags + kFlagBytes - 1 == reinterpret_cast<const unsigned char*>(&n.hasOnUpdate));
    uint64_t words[2];
    std::memcpy(words, flags, sizeof words);
    return (((words[0] & kMaskWords[0]) ^ kWantWords[0]) |
            ((words[1] & kMaskWords[1]) ^ kWantWords[1])) == 0;
}
}  // namespace

TweenSystem::TweenSystem(SubsystemHost& engine) : byTarget_(kTargetBuckets, UINT32_MAX) {
    g_current = this;
    Reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
    // Control calls nest when a callback kills or completes a target's tweens (a tween's end
    // starting the next one); the first few depths have their lists from the start.
    for (int depth = 0; depth < kSnapshotDepths; ++depth)
        snapshots_.emplace_back().reserve(kSnapshotRoom);
    engine.AddPhaseHandler(FramePhase::Tweens, [this] { Tick(); });
}

TweenSystem::~TweenSystem() {
    // A system constructed later may have taken over the pointer, and its registration must
    // survive this destructor.
    if (g_current == this) g_current = nullptr;
}

TweenSystem* TweenSystem::Current() {
    return g_current;
}

// Lower figures release no memory, because Reserve just adds chunks; they only move the point at
// which the warning comes. The minimum of 1 gives GrowIfFull something to double.
void TweenSystem::SetCapacity(int tweens, int sequences) {
    tweenCapacity_ = std::max(tweens, 1);
    sequenceCapacity_ = std::max(sequences, 1);
    Reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
}

void TweenSystem::Reserve(size_t nodes) {
    while (chunks_.size() * kChunkSize < nodes) {
        chunks_.push_back(std::make_unique<TweenNode[]>(kChunkSize));
        // Room for a short timeline in every slot (a pulse, a pop-up's rise and fade), so that
        // the first sequence made in a slot allocates nothing either; a slot keeps whatever
        // room its timelines grew to.
        for (uint32_t i = 0; i < kChunkSize; ++i) chunks_.back()[i].items.reserve(kShortTimeline);
    }
    const size_t slots = chunks_.size() * kChunkSize;
    free_.reserve(slots);
    roots_.reserve(slots);
    pending_.reserve(slots);
    toFree_.reserve(slots);
}

void TweenSystem::GrowIfFull(bool sequence) {
    int& capacity = sequence ? sequenceCapacity_ : tweenCapacity_;
    const int live = sequence ? liveSequences_ : liveTweens_;
    if (live <= capacity) return;
    // The 501st tween raises 500 to 1000. The live count wins when SetCapacity went far below it:
    // capacity 1 with 40 alive becomes 40.
    const int grown = std::max(capacity * 2, live);
    Log::Write(std::string("Tweens: more than ") + std::to_string(capacity) +
               (sequence ? " sequences" : " tweens") + " alive at once, capacity raised to " +
               std::to_string(grown));
    capacity = grown;
    Reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
}

uint32_t TweenSystem::Allocate(bool sequence) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        Reserve(used_ + 1);
        index = used_++;
    }
    TweenNode& n = Node(index);
    n.serial = g_nextSerial++;
    // Serial 0 belongs to a default TweenId and is rejected by Find, so the counter skips it when
    // it wraps.
    if (g_nextSerial == 0) g_nextSerial = 1;
    n.state = TweenNode::State::Alive;
    n.isSequence = sequence;
    (sequence ? liveSequences_ : liveTweens_)++;
    GrowIfFull(sequence);
    return index;
}

void TweenSystem::Free(uint32_t index) {
    TweenNode& n = Node(index);
    if (n.state == TweenNode::State::Free) return;
    for (const SequenceItem& item : n.items)
        if (item.child != SequenceItem::kCallback) Free(item.child);
    (n.isSequence ? liveSequences_ : liveTweens_)--;
    if (n.target) Unindex(index);
    // The slot's timeline keeps its room, so the next sequence made in it allocates nothing.
    std::vector<SequenceItem> items = std::move(n.items);
    items.clear();
    n.~TweenNode();
    new (&n) TweenNode();
    n.items = std::move(items);
    free_.push_back(index);
}

// Tick rereads the size of roots_ on each pass, so a node pushed there during the walk would
// already move in the frame that made it.
void TweenSystem::Register(uint32_t index) {
    (ticking_ ? pending_ : roots_).push_back(index);
}

TweenId TweenSystem::Create(float duration) {
    const uint32_t index = Allocate(false);
    TweenNode& n = Node(index);
    n.duration = std::max(duration, 0.f);
    n.ease = defaultEase_;
    Register(index);
    return {index, n.serial};
}

TweenId TweenSystem::CreateSequence() {
    const uint32_t index = Allocate(true);
    TweenNode& n = Node(index);
    n.ease = Ease::Linear;
    // Starting below zero lets callbacks placed at time 0 fire, because a forward step runs those
    // strictly after its starting point.
    n.elapsed = -1.0;
    Register(index);
    return {index, n.serial};
}

// The serial comparison rejects a handle whose slot has been reused. A returned pointer should not
// be kept across frames, as Compact may recycle the slot.
TweenNode* TweenSystem::Find(TweenId id) {
    if (id.serial == 0 || id.index >= used_) return nullptr;
    TweenNode& n = Node(id.index);
    return n.serial == id.serial && n.alive() ? &n : nullptr;
}

void TweenSystem::MarkKilled(TweenNode& n) {
    if (n.state != TweenNode::State::Alive) return;
    n.state = TweenNode::State::Killed;
    rootsChanged_ = true;
    if (!n.nested) ++rootChanges_;
    for (const SequenceItem& item : n.items)
        if (item.child != SequenceItem::kCallback) MarkKilled(Node(item.child));
}

void TweenSystem::Kill(TweenId id, bool complete) {
    TweenNode* n = Find(id);
    if (!n || n->nested) return;
    if (complete && !n->endless() && !n->complete && n->linksAlive()) {
        // Finishing the node inside its own step would re-enter the step, so the request waits for
        // Advance. A kill without completion needs no wait, since marking is enough.
        if (n->busy) {
            n->pending = TweenNode::Pending::Complete;
            n->killAfterPending = true;
            return;
        }
        CompleteNow(id.index, false);
    }
    // Has no effect if completing already killed the node through autoKill; it matters for nodes
    // that would otherwise stay.
    MarkKilled(*n);
}

void TweenSystem::Complete(TweenId id, bool withCallbacks) {
    TweenNode* n = Find(id);
    // An endless node has no end to jump to, and a nested one takes its time from its sequence.
    if (!n || n->nested || n->endless() || n->complete) return;
    if (n->busy) {
        n->pending = withCallbacks ? TweenNode::Pending::CompleteWithCallbacks
                                   : TweenNode::Pending::Complete;
        return;
    }
    CompleteNow(id.index, withCallbacks);
}

void TweenSystem::Restart(TweenId id) {
    TweenNode* n = Find(id);
    if (!n || n->nested) return;
    if (n->busy) {
        n->pending = TweenNode::Pending::Restart;
        return;
    }
    RestartNow(id.index);
}

void TweenSystem::CompleteNow(uint32_t index, bool withCallbacks) {
    TweenNode& n = Node(index);
    if (!n.linksAlive()) return MarkKilled(n);
    // Jumps over whatever delay is left. Kill and Complete turn endless nodes away before this
    // point, because their full duration is infinite.
    n.delayDone = true;
    n.paused = false;
    Advance(index, n.fullDuration(), withCallbacks);
}

void TweenSystem::RestartNow(uint32_t index) {
    TweenNode& n = Node(index);
    if (n.isSequence) {
        Rewind(n);
        n.elapsed = -1.0;
    } else {
        // Puts the start value back if one was captured. The started flag stays set, so the next
        // run reuses that value instead of reading the target again.
        if (n.started && n.linksAlive()) ApplyTween(n, 0.0);
        n.elapsed = 0.0;
    }
    n.delayElapsed = 0.0;
    n.delayDone = n.delay <= 0.f;
    n.complete = false;
    n.paused = false;
}

void TweenSystem::RunPending(uint32_t index) {
    TweenNode& n = Node(index);
    const TweenNode::Pending op = n.pending;
    const bool kill = n.killAfterPending;
    // The request is cleared before it is carried out: CompleteNow goes through Advance, which
    // checks pending at its end and would otherwise come back here without stopping.
    n.pending = TweenNode::Pending::None;
    n.killAfterPending = false;
    switch (op) {
        case TweenNode::Pending::Complete:
            CompleteNow(index, false);
            break;
        case TweenNode::Pending::CompleteWithCallbacks:
            CompleteNow(index, true);
            break;
        case TweenNode::Pending::Restart:
            RestartNow(index);
            break;
        case TweenNode::Pending::None:
            break;
    }
    if (kill) MarkKilled(n);
}

bool TweenSystem::AddToSequence(TweenId sequence, TweenId child, double at) {
    TweenNode* s = Find(sequence);
    TweenNode* c = Find(child);
    if (!s || !c || !s->isSequence || s == c || c->nested) return false;
    if (s->started || c->started) {
        // Its timeline (or the tween's own time) is already running: placing it now would
        // replay or skip parts of it.
        Log::Write(
            "Tweens: only tweens and sequences that have not started can be put in a sequence, "
            "before it starts");
        return false;
    }
    if (c->loops < 0) {
        Log::Write("Tweens: an endless tween inside a sequence plays once");
        c->loops = 1;
    }
    c->nested = true;
    rootsChanged_ = true;
    ++rootChanges_;
    c->delayDone = true;  // the sequence handles the delay as part of the child's span
    if (c->isSequence) c->elapsed = -1.0;
    at = std::max(at, 0.0);
    SequenceItem item;
    item.at = at;
    item.child = child.index;
    auto pos = std::upper_bound(s->items.begin(), s->items.end(), at,
                                [](double t, const SequenceItem& i) { return t < i.at; });
    s->items.insert(pos, std::move(item));
    s->lastInsertAt = at;
    s->duration = std::max(s->duration, static_cast<float>(at + SpanOf(*c)));
    return true;
}

void TweenSystem::AddCallback(TweenId sequence, double at, std::function<void()> callback) {
    TweenNode* s = Find(sequence);
    if (!s || !s->isSequence) return;
    if (s->started) {
        Log::Write("Tweens: a sequence takes no new callbacks once it has started");
        return;
    }
    at = std::max(at, 0.0);
    SequenceItem item;
    item.at = at;
    item.callback = std::move(callback);
    auto pos = std::upper_bound(s->items.begin(), s->items.end(), at,
                                [](double t, const SequenceItem& i) { return t < i.at; });
    s->items.insert(pos, std::move(item));
    s->duration = std::max(s->duration, static_cast<float>(at));
}

uint32_t& TweenSystem::TargetBucket(const void* target) {
    const auto key = reinterpret_cast<uintptr_t>(target);
    return byTarget_[((key >> 4) * 0x9E3779B97F4A7C15ull) >> 56];
}

uint32_t TweenSystem::TargetBucket(const void* target) const {
    return const_cast<TweenSystem*>(this)->TargetBucket(target);
}

void TweenSystem::Unindex(uint32_t index) {
    TweenNode& n = Node(index);
    for (uint32_t* link = &TargetBucket(n.target); *link != UINT32_MAX;
         link = &Node(*link).nextWithTarget)
        if (*link == index) {
            *link = n.nextWithTarget;
            n.nextWithTarget = UINT32_MAX;
            return;
        }
}

void TweenSystem::SetTarget(TweenId id, const void* target) {
    TweenNode* n = Find(id);
    if (!n || n->target == target) return;
    if (n->target) Unindex(id.index);
    n->target = target;
    if (target) {
        uint32_t& head = TargetBucket(target);
        n->nextWithTarget = head;
        head = id.index;
    }
}

void TweenSystem::RootsWithTarget(const void* target, std::vector<TweenId>& out) const {
    out.clear();
    if (target) {
        // Roots run in the order they were made, which is the order of their serials.
        for (uint32_t index = TargetBucket(target); index != UINT32_MAX;) {
            const TweenNode& n = Node(index);
            if (n.alive() && !n.nested && n.target == target) out.push_back({index, n.serial});
            index = n.nextWithTarget;
        }
        std::sort(out.begin(), out.end(),
                  [](const TweenId& a, const TweenId& b) { return a.serial < b.serial; });
        return;
    }
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (!RootAt(i)) continue;
        const TweenNode& n = Node(roots_[i]);
        if (n.alive() && !n.nested) out.push_back({roots_[i], n.serial});
    }
    for (uint32_t index : pending_) {
        const TweenNode& n = Node(index);
        if (n.alive() && !n.nested) out.push_back({index, n.serial});
    }
}

// The list of a control call's tweens, taken before any of them runs a callback. The lists are
// kept between calls, so that killing a target's tweens allocates nothing; a call made from such
// a callback gets a list of its own.
class TweenSystem::Snapshot {
public:
    Snapshot(TweenSystem& system, const void* target) : system_(system) {
        if (system_.snapshotDepth_ == system_.snapshots_.size())
            system_.snapshots_.emplace_back().reserve(kSnapshotRoom);
        list_ = &system_.snapshots_[system_.snapshotDepth_++];
        system_.RootsWithTarget(target, *list_);
    }
    ~Snapshot() { --system_.snapshotDepth_; }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    const std::vector<TweenId>& ids() const { return *list_; }

private:
    TweenSystem& system_;
    std::vector<TweenId>* list_;
};

int TweenSystem::KillTarget(const void* target, bool complete) {
    // Null must stop here, because RootsWithTarget takes it to mean every root.
    if (!target) return 0;
    int count = 0;
    const Snapshot snapshot(*this, target);
    for (TweenId id : snapshot.ids()) {
        if (!Find(id)) continue;  // an earlier kill's callback took it
        Kill(id, complete);
        ++count;
    }
    return count;
}

int TweenSystem::CompleteTarget(const void* target, bool withCallbacks) {
    if (!target) return 0;
    int count = 0;
    const Snapshot snapshot(*this, target);
    for (TweenId id : snapshot.ids()) {
        const TweenNode* n = Find(id);
        // Checks the same conditions as Complete, so the count covers just the nodes it acts on.
        if (!n || n->endless() || n->complete) continue;
        Complete(id, withCallbacks);
        ++count;
    }
    return count;
}

bool TweenSystem::IsTweening(const void* target) const {
    if (!target) return false;
    for (uint32_t index = TargetBucket(target); index != UINT32_MAX;) {
        const TweenNode& n = Node(index);
        if (n.alive() && !n.nested && n.target == target && !n.complete) return true;
        index = n.nextWithTarget;
    }
    return false;
}

int TweenSystem::KillAll(bool complete) {
    int count = 0;
    const Snapshot snapshot(*this, nullptr);
    for (TweenId id : snapshot.ids()) {
        if (!Find(id)) continue;
        Kill(id, complete);
        ++count;
    }
    return count;
}

[[gnu::always_inline]] inline bool TweenSystem::IsPlain(const TweenNode& n) {
    return !n.isSequence && n.started && n.track && !n.hasOnUpdate && !n.hasCurve &&
           n.duration > 0.f;
}

// What Advance and ApplyTween do for a plain tween that goes on after this step (most running
// tweens in most frames: hovers, pulses, endless loops), without their general cases. False, with
// nothing done, when the step ends the tween or reaches its last loop's end.
// Inlined into Tick, its one caller: the call's register saves cost a tenth of the step.
[[gnu::always_inline]] inline bool TweenSystem::StepPlain(uint32_t index, double to) {
    TweenNode& n = Node(index);
    if (to >= n.fullDuration()) return false;
    const double loops = to / n.duration;
    if (n.loops >= 0 && loops >= std::max(n.loops, 1)) return false;
    const auto loop = static_cast<int64_t>(loops);
    double p = std::min(loops - static_cast<double>(loop), 1.0);
    if (n.loopType == LoopType::Yoyo && (loop & 1)) p = 1.0 - p;
    const auto linear = static_cast<float>(p);
    n.busy = true;
    n.track->Apply(EvaluateEase(n.ease, linear), linear);
    n.busy = false;
    if (!n.alive()) return true;
    n.elapsed = to;
    if (n.pending != TweenNode::Pending::None) RunPending(index);
    return true;
}

void TweenSystem::Tick() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    ticking_ = true;
    // The walk over the roots also drops the killed and nested ones, as Compact would, so that a
    // frame in which some tween ended (most frames) needs no second pass over every root. Killed
    // nodes are freed after the walk: a slot freed during it could be handed out again by a
    // callback while a stale entry of it is still ahead.
    rootsChanged_ = false;
    bool stale = false;  // a root already walked past was killed or nested during the walk
    keptRoots_ = 0;
    nextRoot_ = 0;
    toFree_.clear();
    while (nextRoot_ < roots_.size()) {
        const uint32_t index = roots_[nextRoot_++];
        TweenNode& n = Node(index);
        // A steady tween passes every check below but the one of its target.
        const bool steady = Steady(n);
        if (!steady && (n.nested || n.state == TweenNode::State::Free)) continue;
        if (steady ? n.life && !n.life->alive
                   : n.state == TweenNode::State::Killed || !n.linksAlive()) {
            MarkKilled(n);
            toFree_.push_back(index);
            continue;
        }
        // Kept before it steps, so that a control call made by its own callbacks still sees it.
        roots_[keptRoots_++] = index;
        double dt = scaled;
        if (!steady) {
            if (n.paused || n.complete) continue;
            if (n.ignoreTimeScale) dt = unscaled;
            if (!n.delayDone) {
                n.delayElapsed += dt;
                if (n.delayElapsed < n.delay) continue;
                dt = n.delayElapsed - n.delay;
                n.delayDone = true;
            }
        }
        const uint32_t changesBefore = rootChanges_;
        const double to = std::max(n.elapsed, 0.0) + dt;
        if (!((steady ? n.track && n.duration > 0.f : IsPlain(n)) && StepPlain(index, to)))
            Advance(index, to, true);
        const bool gone = n.state == TweenNode::State::Killed;
        if (rootChanges_ - changesBefore > (gone ? 1u : 0u)) stale = true;
        if (gone) {
            --keptRoots_;
            toFree_.push_back(index);
        }
    }
    roots_.resize(keptRoots_);
    ticking_ = false;
    for (uint32_t index : toFree_) Free(index);
    roots_.insert(roots_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    if (stale) Compact();
}

void TweenSystem::Compact() {
    rootsChanged_ = false;
    size_t kept = 0;
    for (uint32_t index : roots_) {
        TweenNode& n = Node(index);
        // Nested nodes are dropped before the killed test, because their parent's items still name
        // them and Free reaches them from there. Survivors are shifted down in place, keeping
        // creation order.
        if (n.state == TweenNode::State::Free || n.nested) continue;
        if (n.state == TweenNode::State::Killed) {
            Free(index);
            continue;
        }
        roots_[kept++] = index;
    }
    roots_.resize(kept);
}

void TweenSystem::Advance(uint32_t index, double to, bool callbacks) {
    TweenNode& n = Node(index);
    const double full = n.fullDuration();
    const bool finished = to >= full;
    if (finished) to = full;
    n.busy = true;
    if (n.isSequence)
        StepSequence(n, n.elapsed, to, callbacks);
    else
        ApplyTween(n, to);
    if (n.alive()) {
        n.elapsed = to;
        if (callbacks && n.hasOnUpdate) n.onUpdate();
    }
    // Cleared before Finish so that a Restart called from the OnComplete of a kept node acts at
    // once; nothing would pick up a pending request after that.
    n.busy = false;
    if (!n.alive()) return;
    // A pending request takes the place of the normal finish. A requested completion advances to
    // the end again and finishes there, so OnComplete runs once.
    if (n.pending != TweenNode::Pending::None) return RunPending(index);
    if (finished) Finish(index);
}

void TweenSystem::Finish(uint32_t index) {
    TweenNode& n = Node(index);
    n.complete = true;
    const bool kill = n.autoKill;
    // The closure runs from a local, so replacing the node's callback during the call cannot
    // destroy it. State is settled first: a kept node that is restarted inside the call stays
    // restarted.
    std::function<void()> done = kill ? std::move(n.onComplete) : n.onComplete;
    if (kill) MarkKilled(n);
    if (done) done();
}

// Callers have checked that the node's target and link are alive.
void TweenSystem::ApplyTween(TweenNode& n, double t) {
    // Without a track there is no value to write; the node just measures time for its callbacks.
    if (!n.track) {
        n.started = true;
        return;
    }
    if (!n.started) {
        n.track->Capture(n.relative);
        n.started = true;
    }
    int64_t loop;
    double p;
    const double loops = n.duration > 0.f ? t / n.duration : 0.0;  // t >= 0
    // The end is pinned to progress 1 of the last loop: duration 2, 3 loops and t = 6 give loop 2,
    // not the start of loop 3. A zero duration lands here at once.
    if (n.duration <= 0.f || (n.loops >= 0 && loops >= std::max(n.loops, 1))) {
        loop = std::max(n.loops, 1) - 1;
        p = 1.0;
    } else {
        loop = static_cast<int64_t>(loops);
        p = std::min(loops - static_cast<double>(loop), 1.0);
    }
    // Mirroring before easing makes the return leg retrace the same curve. With two yoyo loops the
    // end has loop 1 and p = 0, so the tween finishes on its start value.
    if (n.loopType == LoopType::Yoyo && (loop & 1)) p = 1.0 - p;
    const auto linear = static_cast<float>(p);
    const float eased =
        n.hasCurve ? n.curve->EvaluateNormalized(linear) : EvaluateEase(n.ease, linear);
    n.track->Apply(eased, linear);
}

void TweenSystem::StepSequence(TweenNode& s, double from, double to, bool callbacks) {
    s.started = true;
    const double d = s.duration;
    if (d <= 0.0) {
        // In a zero-length timeline every item sits at 0, so it plays in a single step, the first
        // one.
        if (from < 0.0) StepForward(s, -1.0, 0.0, callbacks);
        return;
    }
    const LoopPoint f = Split(s, from);
    const LoopPoint t = Split(s, to);
    if (to < from) {
        // Going back (a yoyo parent playing its backward leg). Within one loop it is an ordinary
        // step; across loops the timeline is rebuilt silently from its start.
        if (f.loop == t.loop)
            return StepForward(s, LocalPos(s, f.loop, f.pos), LocalPos(s, t.loop, t.pos),
                               callbacks);
        Rewind(s);
        StepForward(s, -1.0, LocalPos(s, t.loop, t.pos), false);
        return;
    }
    for (int64_t loop = f.loop;;) {
        double a;
        if (loop == f.loop) {
            a = LocalPos(s, loop, f.pos);
        } else if (s.loopType == LoopType::Restart) {
            // Children return to their start values and a = -1 makes items at 0 due again. With
            // duration 2, going from 1.5 to 2.5 plays 1.5 to 2, rewinds, then plays -1 to 0.5.
            Rewind(s);
            a = -1.0;
        } else {
            // An odd yoyo loop enters at the far end, so going from 1.5 to 2.5 with duration 2
            // plays 1.5 to 2, then 2 back to 1.5.
            a = (loop & 1) ? d : 0.0;
        }
        const double b = LocalPos(s, loop, loop == t.loop ? t.pos : d);
        if (b >= a)
            StepForward(s, a, b, callbacks);
        else
            StepBackward(s, a, b, callbacks);
        if (!s.alive() || loop == t.loop) return;
        // Whole loops skipped in one frame are not played; the last one starts afresh.
        loop = t.loop - loop > 1 ? t.loop : loop + 1;
    }
}

bool TweenSystem::RunCallback(TweenNode& s, size_t i) {
    // Taken out for the call, not borrowed: the call may kill this very timeline, and then the
    // closure ends here, after it has returned. A timeline that lives on gets it back (nothing
    // is added to a timeline once it plays, so the item is where it was).
    std::function<void()> fn = std::move(s.items[i].callback);
    const uint32_t serial = s.serial;
    if (fn) fn();
    if (!s.alive() || s.serial != serial) return false;
    if (i < s.items.size()) s.items[i].callback = std::move(fn);
    return true;
}

void TweenSystem::StepForward(TweenNode& s, double a, double b, bool callbacks) {
    if (b < a) return StepBackward(s, a, b, callbacks);
    for (size_t i = 0; i < s.items.size(); ++i) {
        const double at = s.items[i].at;
        if (at > b) break;
        const uint32_t child = s.items[i].child;
        if (child == SequenceItem::kCallback) {
            if (at > a && callbacks) {
                if (!RunCallback(s, i)) return;
            }
            continue;
        }
        TweenNode& c = Node(child);
        const double span = SpanOf(c);
        if (at + span <= a) continue;
        GotoChild(c, std::clamp(b - at, 0.0, span), callbacks);
        if (!s.alive()) return;
    }
}

void TweenSystem::StepBackward(TweenNode& s, double a, double b, bool callbacks) {
    for (size_t i = s.items.size(); i-- > 0;) {
        if (i >= s.items.size()) continue;
        const double at = s.items[i].at;
        if (at > a) continue;
        const uint32_t child = s.items[i].child;
        if (child == SequenceItem::kCallback) {
            if (at >= b && at < a && callbacks) {
                if (!RunCallback(s, i)) return;
            }
            continue;
        }
        TweenNode& c = Node(child);
        const double span = SpanOf(c);
        if (!c.started || at + span < b) continue;
        GotoChild(c, std::clamp(b - at, 0.0, span), callbacks);
        if (!s.alive()) return;
    }
}

void TweenSystem::GotoChild(TweenNode& c, double local, bool callbacks) {
    if (!c.alive() || !c.linksAlive()) return;
    double t = local - c.delay;
    if (t < 0.0) {
        // Within its delay an unstarted child must not capture its start value yet; one already
        // started has been played back and is held at its start.
        if (!c.started) return;
        t = 0.0;
    }
    const bool finished = t >= c.fullDuration();
    if (c.isSequence)
        StepSequence(c, c.elapsed, t, callbacks);
    else
        ApplyTween(c, t);
    if (!c.alive()) return;
    c.elapsed = t;
    if (callbacks && c.hasOnUpdate) c.onUpdate();
    if (!c.alive()) return;
    // The flag gives one OnComplete per arrival at the end, and moving back before the end arms it
    // again. The child is not killed on finishing, as the sequence may loop or play backwards.
    if (finished && !c.complete) {
        c.complete = true;
        if (callbacks && c.onComplete) {
            const std::function<void()> fn = c.onComplete;
            fn();
        }
    } else if (!finished) {
        c.complete = false;
    }
}

void TweenSystem::Rewind(TweenNode& s) {
    // Reverse order leaves a target shared by several children on the start value of the earliest.
    // No callbacks run, and captured start values are kept for the next pass.
    for (size_t i = s.items.size(); i-- > 0;) {
        const uint32_t child = s.items[i].child;
        if (child == SequenceItem::kCallback) continue;
        TweenNode& c = Node(child);
        if (!c.started || !c.linksAlive()) continue;
        if (c.isSequence) {
            Rewind(c);
            c.elapsed = -1.0;
        } else {
            ApplyTween(c, 0.0);
            c.elapsed = 0.0;
        }
        c.complete = false;
    }
}

}  // namespace ec
