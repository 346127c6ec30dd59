#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace ec {

class Component;

// Runs the routines and delayed invokes of one world. Routines are resumed in the order they were
// started; each is tied to the component that started it and ends with it.
class RoutineScheduler {
public:
    enum class Phase { Frame, EndOfFrame };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    void Invoke(Component* owner, std::string name, float delay, float interval,
                std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::string_view name);
    void CancelAllInvokes(const Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    // Resumes every routine whose wait is over (the Frame phase also fires due invokes).
    void Tick(Phase phase);

private:
    // Both lists are kept in id order (ids only grow and removal keeps the order), so an entry is
    // found by binary search; byOwner maps each component to the ids it still has pending, so
    // stopping everything of one component costs what it owns, not what the whole world runs.
    struct Entry {
        uint64_t id;
        const Component* owner;
        std::shared_ptr<const Liveness> ownerLife;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    struct PendingInvoke {
        uint64_t id;
        const Component* owner;
        std::shared_ptr<const Liveness> ownerLife;
        std::string name;
        double fireAt;   // on the exact clock
        float interval;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    using OwnerIndex = std::unordered_map<const Component*, std::vector<uint64_t>>;

    static void Stamp(RoutineWait& wait);
    bool Ready(const RoutineWait& wait, Phase phase) const;
    bool ResumeChain(Routine::Handle h, size_t entry);
    bool TickChain(Routine::Handle h, Phase phase, size_t entry);
    void EndChild(Routine::promise_type& parent, size_t entry);
    Entry* FindRoutine(uint64_t id);
    const Entry* FindRoutine(uint64_t id) const;
    PendingInvoke* FindInvoke(uint64_t id);
    void MarkStopped(Entry& e);
    void MarkCancelled(PendingInvoke& inv);
    void Finish(Entry& e);
    // Drops ended entries; unless `always`, only once they make up half of the lists.
    void Compact(bool always = false);

    std::vector<Entry> routines_;
    std::vector<PendingInvoke> invokes_;
    OwnerIndex routinesByOwner_, invokesByOwner_;
    // Entries of owners that went (stopped or switched off), kept with their id lists' room: a
    // pooled object or a dialog that is shown again takes one back instead of allocating.
    std::vector<OwnerIndex::node_type> spareOwners_;
    static constexpr size_t kSpareOwners = 64;
    // Room made up front, so that the first level's busiest moment does not grow the lists in
    // the middle of a frame: routines and invokes alive at once, owners with some pending, and
    // the ids each spare owner entry can take.
    static constexpr size_t kReservedRoutines = 256;
    static constexpr size_t kReservedInvokes = 64;
    static constexpr size_t kReservedOwners = 256;
    static constexpr size_t kIdsPerOwner = 8;
    static constexpr size_t kFramesReadyPerClass = 8;
    std::vector<uint64_t>& IdsOf(OwnerIndex& index, const Component* owner);
    void Retire(OwnerIndex::node_type node);
    size_t ended_ = 0;  // stopped routines and cancelled invokes still in the lists
    uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace ec
