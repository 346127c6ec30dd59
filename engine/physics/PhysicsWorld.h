#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Transform.h"
#include "engine/physics/Navigation.h"
#include "engine/physics/PairTable.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace ec {

class Collider;
class Collider2D;
class GameObject;
class Transform;
class NavigationArea;
class Rigidbody;
namespace physics {
struct BodyContact;
struct SolverRow;
}  // namespace physics

// The physics of one engine: trigger contacts, debris bodies, ray casts, point queries and
// navigation sampling. It steps once per frame in the physics phase: bodies first (fixed ticks),
// then the trigger contacts, whose enter/exit events are dispatched before the phase ends.
//
// Components register themselves while enabled and active (Collider, Collider2D, Rigidbody,
// NavigationArea); nothing else holds pointers to them, so a component that is disabled,
// deactivated or destroyed is simply gone from the next query.
//
// Trigger events are dispatched synchronously: those of a step at its end, and the exit of a
// collider that is disabled, deactivated or destroyed at once (or, during a dispatch, right after
// the handler that caused it), while both objects still exist.
//
// Broadphase: a collider whose transform has not changed (nor any transform above it) and whose
// own fields have not been written costs nothing per step: transforms report their changes to a
// list the world keeps (TransformChangeList), colliders their setters' writes to another, and
// only the colliders on these lists are read again. Only pairs with a changed side are tested
// again, the others keep their state. The bounds are kept sorted by their low z (insertion sort,
// close to linear when little changes between frames, as on a track; a full sort when entries
// travel far; leaving colliders are dropped without disturbing the order) and swept along z:
// changed entries against everything after them, unchanged entries against the changed ones
// after them. Pairs whose bounds overlap reach the exact per-kind narrowphase.
class PhysicsWorld final : public EngineSubsystem {
public:
    static constexpr float kTick = 0.02f;
    static constexpr int kMaxTicksPerFrame = 8;
    static constexpr float kGravity = -9.81f;
    // How fast a body touching something loses its spin (per second): rolling and spinning
    // resistance, which point contacts alone do not give.
    static constexpr float kContactSpinDrag = 3.f;
    static constexpr size_t kContactsPerCollider = 4;

    explicit PhysicsWorld(SubsystemHost& engine);
    ~PhysicsWorld() override;

    // The physics world of the current engine, or null.
    static PhysicsWorld* Current();

    // One frame: advance the bodies by `dt` seconds, then find and report trigger contacts.
    void Step(float dt);
    // The trigger half of a step on its own (benchmarks, tests).
    void UpdateTriggers();

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, bool hitTriggers = true) const;
    Collider2D* OverlapPoint(const glm::vec2& point) const;
    bool SamplePosition(const glm::vec3& point, float maxDistance, int areaMask,
                        NavigationHit& hit) const;

    // Height of the ground plane debris rests on.
    float groundHeight = 0.f;

    size_t colliderCount() const { return proxies_.size(); }
    size_t contactCount() const { return contacts_.size(); }
    size_t bodyCount() const { return bodies_.size(); }

    // Called by the components themselves from OnEnable/OnDisable.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void Register(NavigationArea& a);
    void Unregister(NavigationArea& a);
    // Called by a registered collider's setters: its size, centre or trigger flag may have
    // changed, so the next step reads it again.
    void FieldsWritten(const Collider& c);

private:
    // Ordered by use: the per-step read of every collider touches the first line (and the
    // centre), a collider that only moved the first three, the rest only a full refresh.
    struct Proxy {
        Collider* collider;
        Transform* transform;
        physics::ShapeKind kind;    // the collider's
        uint32_t transformChanges;  // the transform's change count as last read
        // Whether the transform was only moved against its parent (or, with none, against the
        // world) at the last full read, and that parent (by instance id, never reused; 0 for
        // none) with its change count then.
        int32_t parentId;
        uint32_t parentChanges;
        int32_t objectId;
        bool trigger;
        bool moved;   // anything about it changed since the last step (new proxies count too)
        bool fresh;   // registered since the last step
        bool shared;  // its object has other registered colliders
        bool onlyMoved;
        uint32_t layerBit, layerMeets;  // its layer and the layers it meets
        glm::vec4 params;
        glm::vec3 center;
        glm::vec3 extent;  // boxes: physics::BoxExtent(shape)
        glm::mat4 matrix;
        physics::WorldShape shape;
        // How many contacts name its collider: a collider that leaves with none, in place of
        // a last proxy with none, has no contact to look for.
        uint32_t contacts;
    };
    // A compact copy of what the bodies' step and the change lists use of every collider, by slot.
    struct Fields {
        const Collider* collider;
        uint32_t nextOnTransform;  // the next proxy of the same transform, or kNoSlot
        physics::ShapeKind kind;
        bool trigger;  // as of the last read
        // Listed in writtenSlots_ (joined, or a setter written) and not read again since.
        bool written;
    };
    // The broadphase's compact copy of a proxy's bounds, kept in sweep order (by minZ).
    struct SweepEntry {
        float minZ, maxZ, minX, maxX, minY, maxY;
        int32_t objectId;
        uint32_t slot;  // index into proxies_
        uint32_t layerBit, layerMeets;
        bool trigger;
        bool moved;
    };
    // A trigger contact between two game objects, represented by one overlapping shape pair
    // a-b (a on the object with the lower id; slotA/slotB their proxies).
    //
    // Invariant between steps: a and b overlap. Pairs of shapes that have not changed keep their
    // state without being tested again, so a contact between unchanged shapes simply stands.
    struct Contact {
        uint64_t key;
        Collider* a;
        Collider* b;
        uint32_t slotA, slotB;
        uint32_t altA, altB;  // slots of another overlapping pair seen this step
        uint32_t stamp;       // step in which an overlapping shape pair of the two objects was seen
        uint32_t repsSeen;    // step in which a-b itself was seen overlapping
        bool entered;         // its enter has been dispatched, so its end must be reported
    };
    struct PendingEvent {
        bool enter;
        uint64_t key;
        Collider* a;  // exits only: the contact is gone by the time they run
        Collider* b;
    };

    static uint64_t KeyOf(int32_t idA, int32_t idB);
    // Whether the pair of entries (overlapping along z) is worth the exact test: their layers
    // meet, one is a trigger, they are on different objects and their bounds overlap.
    // Without early outs: which of these fails is different from one neighbour to the next, and
    // a branch the processor guesses wrong costs more than all the compares together.
    [[gnu::always_inline]] static bool Candidate(const SweepEntry& a, const SweepEntry& b) {
        const bool meet = ((a.layerMeets & b.layerBit) != 0) & ((b.layerMeets & a.layerBit) != 0);
        const bool pairs = (a.trigger | b.trigger) & (a.objectId != b.objectId);
        const bool apart =
            (a.minX > b.maxX) | (b.minX > a.maxX) | (a.minY > b.maxY) | (b.minY > a.maxY);
        return meet & pairs & !apart;
    }
    // Whether the layers of the two colliders meet.
    static bool LayersMeet(const Collider& a, const Collider& b);
    void SortProxies();
    // Sets movedBits_ to the sweep places of these proxies; NextMarked is the first marked
    // place from `from` on (the sweep's length if none).
    void MarkPositions(const std::vector<uint32_t>& slots);
    uint32_t NextMarked(uint32_t from) const;
    void TestPair(const SweepEntry& a, const SweepEntry& b);
    bool FindReplacement(Collider& leaving, Collider& other, Contact& contact);
    bool FindOverlappingPair(GameObject& first, GameObject& second, Contact& contact);
    // Names the pair of a contact, keeping the proxies' counts of the contacts naming them.
    void SetPair(Contact& contact, Collider* a, Collider* b);
    void Uncount(const Collider* c);
    Contact* FindContact(uint64_t key);
    void RemoveContact(uint64_t key);
    bool RefreshProxy(Proxy& p, bool fresh = false);
    static glm::vec4 ParamsOf(const Collider& c, physics::ShapeKind kind);
    void KeepFields(Fields& f, const Proxy& p);
    void Unlink(uint32_t slot);
    void Relink(uint32_t from, uint32_t to);
    void RefreshFromMatrix(Proxy& p, const glm::vec4& params, bool sameSize);
    void Queue(PendingEvent e);
    void Drain();
    void Dispatch(const PendingEvent& e);

    void TickBodies(float dt);
    void TickBody(Rigidbody& b);
    Collider* ShapeColliderOf(Rigidbody& b) const;

    static constexpr uint32_t kNoSlot = ~0u;
    std::vector<Proxy> proxies_;  // slots in no order; a collider knows its slot
    std::vector<Fields> fields_;  // by slot
    // Slots whose colliders have joined or been written since the last step. A slot listed may
    // since have been taken by another proxy or gone: only those marked `written` are read.
    std::vector<uint32_t> writtenSlots_;
    TransformChangeList transformChanges_;  // the transforms of proxies that have changed
    std::vector<SweepEntry> sweep_;
    std::vector<uint32_t> movedOrder_;  // positions in sweep_ of the changed entries
    std::vector<uint32_t> sweepPos_;    // by slot: position in sweep_
    std::vector<uint32_t> movedSlots_, previouslyMoved_;
    // Entries of colliders that have left since the last sort carry this slot; the sort drops
    // them.
    static constexpr uint32_t kGoneSlot = ~0u;
    uint32_t sweepGone_ = 0;
    std::vector<uint64_t> movedBits_;      // by sweep place: changed
    std::vector<uint64_t> sortKeys_;       // a busy step's sort: (low z, place) per entry
    std::vector<SweepEntry> sortScratch_;  // and the entries in their new order
    std::vector<uint8_t> moved_;           // by slot: changed in the last step
    std::vector<Contact> contacts_;
    physics::PairTable contactIndex_;  // key -> index into contacts_
    uint32_t stamp_ = 0;
    std::vector<PendingEvent> queue_;
    size_t queueHead_ = 0;
    bool draining_ = false;
    std::vector<uint64_t> scratchKeys_;
    std::vector<uint64_t> enteredKeys_;  // contacts begun in this step, in the order found

    std::vector<Rigidbody*> bodies_;
    float accumulator_ = 0.f;
    uint32_t bodyFrame_ = 0;  // counts the frames that stepped bodies
    // One body tick's scratch lists: static boxes within reach, contacts, the solver's rows.
    std::vector<const physics::WorldShape*> bodyBoxes_;
    std::vector<uint32_t> solidBoxes_;  // proxy slots of the solid static boxes, per frame
    std::vector<physics::BodyContact> bodyContacts_;
    std::vector<physics::SolverRow> bodySolverRows_;
    // Changes whenever a collider joins or leaves, or turns into a trigger or out of one: the
    // bodies' own colliders are looked up again then.
    uint32_t colliderEpoch_ = 0;
    std::vector<Collider2D*> colliders2D_;
    std::vector<NavigationArea*> areas_;
};

}  // namespace ec
