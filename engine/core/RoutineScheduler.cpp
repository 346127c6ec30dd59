#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineFramePool.h"

namespace ec {

namespace {

void ReportError(Routine::Handle h, const Component* owner,
                 const std::shared_ptr<const Liveness>& ownerLife) {
    if (!h.promise().error) return;
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    // The owner pointer may outlive its component, so it is followed only while the liveness says
    // alive.
    const bool known = owner && ownerLife && ownerLife->alive;
    Log::Error("Routine on '" + (known ? owner->gameObject().name() : std::string("?")) +
               "' stopped by an exception: " + what);
}

void RemoveId(std::unordered_map<const Component*, std::vector<uint64_t>>& index,
              const Component* owner, uint64_t id) {
    auto it = index.find(owner);
    if (it == index.end()) return;
    // An owner's entry stays (empty) until the owner goes (StopAll / CancelAllInvokes), so that a
    // component that invokes or starts routines again and again does not allocate each time.
    std::erase(it->second, id);
}

// Binary search, which needs ascending ids. That holds because ids come from one rising counter,
// new entries go to the end and Compact keeps the order. The pointer returned is good only until
// the list grows or is compacted.
template <class List>
auto FindById(List& list, uint64_t id) -> decltype(list.data()) {
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const auto& e, uint64_t v) { return e.id < v; });
    return it != list.end() && it->id == id ? &*it : nullptr;
}

}  // namespace

std::vector<uint64_t>& RoutineScheduler::IdsOf(OwnerIndex& index, const Component* owner) {
    if (auto it = index.find(owner); it != index.end()) return it->second;
    if (spareOwners_.empty()) return index[owner];
    OwnerIndex::node_type node = std::move(spareOwners_.back());
    spareOwners_.pop_back();
    node.key() = owner;
    return index.insert(std::move(node)).position->second;
}

void RoutineScheduler::Retire(OwnerIndex::node_type node) {
    if (spareOwners_.capacity() == 0) spareOwners_.reserve(kSpareOwners);
    if (spareOwners_.size() == spareOwners_.capacity()) return;
    node.mapped().clear();
    spareOwners_.push_back(std::move(node));
}

RoutineScheduler::RoutineScheduler() {
    routines_.reserve(kReservedRoutines);
    invokes_.reserve(kReservedInvokes);
    routinesByOwner_.reserve(kReservedOwners);
    invokesByOwner_.reserve(kReservedOwners);
    // The spare owner entries are made now too: a component's first routine then takes one.
    spareOwners_.reserve(kSpareOwners);
    OwnerIndex made;
    for (uintptr_t i = 1; i <= kSpareOwners; ++i)
        made[reinterpret_cast<const Component*>(i)].reserve(kIdsPerOwner);
    while (!made.empty()) spareOwners_.push_back(made.extract(made.begin()));
    RoutineFramePool::Prepare(kFramesReadyPerClass);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::FindRoutine(uint64_t id) {
    return FindById(routines_, id);
}
const RoutineScheduler::Entry* RoutineScheduler::FindRoutine(uint64_t id) const {
    return FindById(routines_, id);
}
RoutineScheduler::PendingInvoke* RoutineScheduler::FindInvoke(uint64_t id) {
    return FindById(invokes_, id);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const uint64_t id = nextId_++;
    routines_.push_back(Entry{id, owner, owner ? owner->liveness() : nullptr, h});
    IdsOf(routinesByOwner_, owner).push_back(id);
    // Run synchronously up to the first wait. The vector may grow while it runs (the routine may
    // start others), so look the entry up again by index afterwards.
    const size_t index = routines_.size() - 1;
    routines_[index].running = true;
    ++ticking_;
    const bool done = ResumeChain(h, index);
    --ticking_;
    Entry& e = routines_[index];
    e.running = false;
    if (done || e.stopped) {
        if (done) ReportError(h, e.owner, e.ownerLife);
        Finish(e);
    }
    Compact();
    return RoutineHandle{id};
}

void RoutineScheduler::MarkStopped(Entry& e) {
    // Makes a second call harmless, so ended_ counts an entry once.
    if (e.stopped) return;
    e.stopped = true;
    ++ended_;
    RemoveId(routinesByOwner_, e.owner, e.id);
}

void RoutineScheduler::MarkCancelled(PendingInvoke& inv) {
    if (inv.cancelled) return;
    inv.cancelled = true;
    ++ended_;
    RemoveId(invokesByOwner_, inv.owner, inv.id);
}

void RoutineScheduler::Finish(Entry& e) {
    // Bookkeeping first: destroying the frame runs its locals' destructors, which may start
    // routines and so move the entries; `e` is not touched afterwards.
    Routine::Handle h = std::exchange(e.handle, {});
    MarkStopped(e);
    if (h) h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = FindRoutine(handle.id);
    if (!e || e->stopped) return;
    MarkStopped(*e);
    // A running routine cannot have its frame destroyed beneath it; the Start or Tick that resumed
    // it finishes it once control returns.
    if (!e->running) Finish(*e);
    Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    auto it = routinesByOwner_.find(owner);
    if (it == routinesByOwner_.end()) return;
    OwnerIndex::node_type node = routinesByOwner_.extract(it);
    const std::vector<uint64_t>& ids = node.mapped();
    for (uint64_t id : ids) {
        Entry* e = FindRoutine(id);
        if (!e || e->stopped) continue;
        MarkStopped(*e);
        if (!e->running) Finish(*e);
    }
    Retire(std::move(node));
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* e = FindRoutine(handle.id);
    return e && !e->stopped;
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const Entry& e) { return !e.stopped; }));
}

// The routine has just parked on `w`: fix the frame it parked in and, for timed waits, the
// moment it is over. Every resume goes through ResumeChain, so every wait is stamped once, in the
// frame and at the time the routine reached it.
void RoutineScheduler::Stamp(RoutineWait& w) {
    using K = RoutineWait::Kind;
    w.setOnFrame = Time::frameCount();
    if (w.kind == K::Seconds) w.resumeAt = Time::timeAsDouble() + w.seconds;
    if (w.kind == K::Realtime) w.resumeAt = Time::unscaledTimeAsDouble() + w.seconds;
}

bool RoutineScheduler::Ready(const RoutineWait& w, Phase phase) const {
    using K = RoutineWait::Kind;
    // Decided before the frame check, so a wait reached in the Frame phase can end in the same
    // frame.
    if (w.kind == K::EndOfFrame) return phase == Phase::EndOfFrame;
    if (phase != Phase::Frame) return false;
    // A wait parked in frame 10 is over in frame 11 at the earliest, even Seconds with a zero
    // delay.
    if (Time::frameCount() <= w.setOnFrame) return false;
    switch (w.kind) {
        case K::None:
        case K::Frame:
            return true;
        case K::Seconds:
            return Time::timeAsDouble() >= w.resumeAt;
        case K::Realtime:
            return Time::unscaledTimeAsDouble() >= w.resumeAt;
        case K::Until:
            return !w.predicate || w.predicate();
        case K::While:
            return !w.predicate || !w.predicate();
        case K::Handle:
            // An id no longer in the list counts as finished, so waiting on a stopped routine ends
            // too.
            return !IsRunning(RoutineHandle{w.handle});
        default:
            return false;
    }
}

// Resumes h and keeps going through nested routines until something parks on a wait that is not
// over yet. Returns true when h has run to its end. A routine stopped while it runs (its object
// deactivated, StopCoroutine on itself) goes no further than the wait it reaches next: in
// particular a nested routine it then awaits is never started. `entry` is an index, not a
// reference: the routine may start others and so grow the list.
bool RoutineScheduler::ResumeChain(Routine::Handle h, size_t entry) {
    for (;;) {
        h.resume();
        if (h.done()) return true;
        auto& p = h.promise();
        Stamp(p.wait);
        if (p.wait.kind != RoutineWait::Kind::Child || routines_[entry].stopped) return false;
        if (!ResumeChain(p.child, entry)) return false;
        EndChild(p, entry);
        // The child's last stretch, or the destructors of its frame, may have stopped the routine;
        // the parent must then not be resumed.
        if (routines_[entry].stopped) return false;
    }
}

// Descends to the innermost child, whose wait is the one to test. If A awaits B and B awaits C,
// the end of C resumes B in this same tick, and if B then ends as well, A resumes too.
bool RoutineScheduler::TickChain(Routine::Handle h, Phase phase, size_t entry) {
    auto& p = h.promise();
    if (p.wait.kind == RoutineWait::Kind::Child) {
        if (!TickChain(p.child, phase, entry)) return false;
        EndChild(p, entry);
        if (routines_[entry].stopped) return false;
        return ResumeChain(h, entry);
    }
    if (!Ready(p.wait, phase)) return false;
    return ResumeChain(h, entry);
}

void RoutineScheduler::EndChild(Routine::promise_type& parent, size_t entry) {
    // The error lives in the child's promise, so it is reported before the frame goes. The parent
    // is resumed whether or not the child failed.
    ReportError(parent.child, routines_[entry].owner, routines_[entry].ownerLife);
    parent.child.destroy();
    parent.child = {};
}

void RoutineScheduler::Tick(Phase phase) {
    ++ticking_;
    // Routines started during this loop have already run to their first wait inside Start, so they
    // are left for the next tick.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped) continue;
        if (!routines_[i].ownerLife || !routines_[i].ownerLife->alive) {
            Finish(routines_[i]);
            continue;
        }
        routines_[i].running = true;
        const Routine::Handle h = routines_[i].handle;
        const bool done = TickChain(h, phase, i);
        // Fetched only now, since the list may have been reallocated while the routine ran.
        Entry& e = routines_[i];
        e.running = false;
        if (done) ReportError(h, e.owner, e.ownerLife);
        if (done || e.stopped) Finish(e);
    }

    if (phase == Phase::Frame) {
        const size_t invokeCount = invokes_.size();
        for (size_t i = 0; i < invokeCount; ++i) {
            if (invokes_[i].cancelled) continue;
            if (!invokes_[i].ownerLife || !invokes_[i].ownerLife->alive) {
                MarkCancelled(invokes_[i]);
                continue;
            }
            if (Time::timeAsDouble() < invokes_[i].fireAt) continue;
            auto fn = invokes_[i].fn;  // the vector may grow during the call
            // A negative interval means a single call, cancelled before it runs so that IsInvoking
            // no longer reports it from inside. A repeat counts from the due time, not from now:
            // with interval 0.5, a call due at 2.0 but run at 2.1 is next due at 2.5. The lower
            // bound keeps a zero interval moving forward.
            if (invokes_[i].interval < 0.f)
                MarkCancelled(invokes_[i]);
            else
                invokes_[i].fireAt += std::max(invokes_[i].interval, 1e-4f);
            fn();
        }
    }
    --ticking_;
    Compact(true);
}

void RoutineScheduler::Invoke(Component* owner, std::string name, float delay, float interval,
                              std::function<void()> fn) {
    const uint64_t id = nextId_++;
    invokes_.push_back(PendingInvoke{id, owner, owner ? owner->liveness() : nullptr,
                                     std::move(name), Time::timeAsDouble() + std::max(0.f, delay),
                                     interval, std::move(fn)});
    IdsOf(invokesByOwner_, owner).push_back(id);
}

void RoutineScheduler::CancelInvoke(const Component* owner, std::string_view name) {
    auto it = invokesByOwner_.find(owner);
    if (it == invokesByOwner_.end()) return;
    // Cancelling takes the id out of this same list (behind the position reached: the walk goes
    // from the back).
    std::vector<uint64_t>& ids = it->second;
    for (size_t i = ids.size(); i-- > 0;)
        if (PendingInvoke* inv = FindInvoke(ids[i]); inv && inv->name == name) MarkCancelled(*inv);
    Compact();
}

void RoutineScheduler::CancelAllInvokes(const Component* owner) {
    auto it = invokesByOwner_.find(owner);
    if (it == invokesByOwner_.end()) return;
    OwnerIndex::node_type node = invokesByOwner_.extract(it);
    for (uint64_t id : node.mapped())
        if (PendingInvoke* inv = FindInvoke(id)) MarkCancelled(*inv);
    Retire(std::move(node));
    Compact();
}

bool RoutineScheduler::IsInvoking(const Component* owner, std::string_view name) const {
    auto it = invokesByOwner_.find(owner);
    if (it == invokesByOwner_.end()) return false;
    for (uint64_t id : it->second) {
        const PendingInvoke* inv = FindById(invokes_, id);
        // Invokes of a dead owner stay listed until the next Frame tick cancels them, so liveness
        // is checked here as well.
        const bool live = inv && !inv->cancelled && inv->ownerLife && inv->ownerLife->alive;
        if (live && inv->name == name) return true;
    }
    return false;
}

void RoutineScheduler::Compact(bool always) {
    if (ticking_ > 0 || ended_ == 0) return;
    // Outside Tick the sweep waits until half of all entries have ended, which spreads its cost:
    // with 10 entries, 4 ended ones stay and the fifth triggers it.
    if (!always && ended_ * 2 < routines_.size() + invokes_.size()) return;
    std::erase_if(routines_, [](const Entry& e) { return e.stopped && !e.handle; });
    std::erase_if(invokes_, [](const PendingInvoke& i) { return i.cancelled; });
    ended_ = 0;
}

}  // namespace ec
