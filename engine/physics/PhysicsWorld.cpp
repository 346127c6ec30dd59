#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/BitCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/NavigationArea.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ec {

namespace {

PhysicsWorld* g_current = nullptr;

const bool kRegistered =
    RegisterSubsystem([](SubsystemHost& engine) { return std::make_unique<PhysicsWorld>(engine); });

// Delivers one trigger event to every component of `go`. Handlers may add, disable or destroy
// components and objects; the walk re-reads the list and skips what has gone.
void Deliver(GameObject& go, Collider& other, bool enter) {
    const auto otherLife = other.liveness();
    for (size_t i = 0; i < go.components().size(); ++i) {
        if (!go.IsAlive() || !otherLife->alive) return;
        Component* c = go.components()[i].get();
        if (!c->IsAlive() || c->life().destroyed) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

// Whether two values hold the same bits, eight bytes at a time: the compiler leaves some of
// these compares to a library call otherwise, which costs more than the compare.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % 4 == 0);
    uint64_t diff = 0;
    size_t i = 0;
    for (; i + 8 <= sizeof(T); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, reinterpret_cast<const char*>(&a) + i, 8);
        std::memcpy(&y, reinterpret_cast<const char*>(&b) + i, 8);
        diff |= x ^ y;
    }
    if (i < sizeof(T)) {
        uint32_t x, y;
        std::memcpy(&x, reinterpret_cast<const char*>(&a) + i, 4);
        std::memcpy(&y, reinterpret_cast<const char*>(&b) + i, 4);
        diff |= x ^ y;
    }
    return diff == 0;
}

// The same for the size fields packed by ParamsOf, a float at a time: the packed values are
// made on the spot, and reading them back eight bytes at a time from where four were just
// written stalls the load.
[[gnu::always_inline]] inline bool SameParams(const glm::vec4& a, const glm::vec4& b) {
    uint32_t diff = 0;
    for (int i = 0; i < 4; ++i) diff |= BitCast<uint32_t>(a[i]) ^ BitCast<uint32_t>(b[i]);
    return diff == 0;
}

}  // namespace

// Tells whether the collider's size, centre or trigger flag differed from the last read.
// Inlined into the step's loop over every collider: most of them stand still or only move, and
// for those the call would cost about as much as the work.
[[gnu::always_inline]] inline bool PhysicsWorld::RefreshProxy(Proxy& p, bool fresh) {
    const Collider& c = *p.collider;
    const Transform& t = *p.transform;
    const glm::vec4 params = ParamsOf(c, p.kind);
    const uint32_t changes = t.changeCount();
    const bool sameSize = SameParams(params, p.params) && SameBits(c.center(), p.center);
    if (!fresh && changes == p.transformChanges && c.isTrigger == p.trigger && sameSize) {
        // Most of a level stands still: its matrices are not even looked at.
        p.moved = false;
        return false;
    }
    p.transformChanges = changes;
    // A box or sphere only moved against a parent that has not changed since the last read (a
    // carried or hovering egg, a tweened child), or only moved with no parent at all (the runner,
    // a free egg), keeps the first three columns of its matrix, so its axes, radius and extent:
    // the last column alone tells where it went, and the rest is not worked out. (The shape's
    // kind is the collider's: every shape is made by its own collider.)
    if (!fresh && p.onlyMoved && sameSize && c.isTrigger == p.trigger &&
        p.shape.kind != physics::ShapeKind::Capsule && t.onlyTranslated()) {
        const Transform* parent = t.parent();
        if (parent
                ? parent->GetInstanceID() == p.parentId && parent->changeCount() == p.parentChanges
                : p.parentId == 0) {
            const glm::vec4 column = t.worldTranslationColumn();
            p.moved = !SameBits(column, p.matrix[3]);
            if (!p.moved) return false;
            p.matrix[3] = column;
            if (p.shape.kind == physics::ShapeKind::Box)
                physics::MoveBox(p.shape, p.matrix, column, c.center, p.extent);
            else
                physics::MoveSphere(p.shape, p.matrix, column, c.center);
            return false;
        }
    }
    const bool fieldsChanged = !sameSize || c.isTrigger != p.trigger;
    RefreshFromMatrix(p, params, sameSize);
    return fieldsChanged;
}

// What ShapeParams gives, without the call: the step asks it of every collider.
inline glm::vec4 PhysicsWorld::ParamsOf(const Collider& c, physics::ShapeKind kind) {
    switch (kind) {
        case physics::ShapeKind::Box:
            return glm::vec4(static_cast<const BoxCollider&>(c).size(), 0.f);
        case physics::ShapeKind::Sphere:
            return glm::vec4(static_cast<const SphereCollider&>(c).radius(), 0.f, 0.f, 0.f);
        default: {  // capsules
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return glm::vec4(capsule.radius(), capsule.height(),
                             static_cast<float>(capsule.direction()), 0.f);
        }
    }
}

inline void PhysicsWorld::KeepFields(Fields& f, const Proxy& p) {
    f.trigger = p.trigger;
}

void PhysicsWorld::FieldsWritten(const Collider& c) {
    const uint32_t slot = static_cast<uint32_t>(c.proxy_);
    Fields& f = fields_[slot];
    if (f.written) return;
    f.written = true;
    writtenSlots_.push_back(slot);
}

// A transform's proxies are chained from its tag; these keep the chain when a proxy leaves or
// moves to another slot.
void PhysicsWorld::Unlink(uint32_t slot) {
    Transform& t = *proxies_[slot].transform;
    const uint32_t next = fields_[slot].nextOnTransform;
    if (t.changeTag() == slot) {
        if (next == kNoSlot)
            t.WatchChanges(nullptr, 0);
        else
            t.SetChangeTag(next);
        return;
    }
    for (uint32_t s = t.changeTag();; s = fields_[s].nextOnTransform)
        if (fields_[s].nextOnTransform == slot) {
            fields_[s].nextOnTransform = next;
            return;
        }
}

void PhysicsWorld::Relink(uint32_t from, uint32_t to) {
    Transform& t = *proxies_[to].transform;
    if (t.changeTag() == from) {
        t.SetChangeTag(to);
        return;
    }
    for (uint32_t s = t.changeTag();; s = fields_[s].nextOnTransform)
        if (fields_[s].nextOnTransform == from) {
            fields_[s].nextOnTransform = to;
            return;
        }
}

PhysicsWorld::PhysicsWorld(SubsystemHost& engine) {
    g_current = this;
    engine.AddPhaseHandler(FramePhase::Physics, [this] { Step(Time::deltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    // The engine's world has shut down before us and its components have unregistered; anything
    // still listed is already gone, so nothing here is touched.
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_current;
}

uint64_t PhysicsWorld::KeyOf(int32_t idA, int32_t idB) {
    if (idA > idB) std::swap(idA, idB);
    return (static_cast<uint64_t>(static_cast<uint32_t>(idA)) << 32) | static_cast<uint32_t>(idB);
}

void PhysicsWorld::Step(float dt) {
    TickBodies(dt);
    UpdateTriggers();
}

// ---------------------------------------------------------------------------------------------
// Registration

bool PhysicsWorld::LayersMeet(const Collider& a, const Collider& b) {
    return (a.layerMeets_ & b.layerBit_) && (b.layerMeets_ & a.layerBit_);
}

void PhysicsWorld::Register(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.proxy_ = static_cast<int32_t>(proxies_.size());
    c.layer.Resolve(c.layerBit_, c.layerMeets_);
    Proxy p{};
    p.collider = &c;
    p.transform = &c.transform();
    p.objectId = c.gameObject().GetInstanceID();
    p.layerBit = c.layerBit_;
    p.layerMeets = c.layerMeets_;
    // From now on the transform tells us when it changes; reading its matrix below leaves it
    // clean, so that changes above it reach it too.
    Transform& t = c.transform();
    const uint32_t slot = static_cast<uint32_t>(c.proxy_);
    uint32_t next = kNoSlot;
    if (t.changeList() == &transformChanges_) {
        next = t.changeTag();
        t.SetChangeTag(slot);
    } else {
        t.WatchChanges(&transformChanges_, slot);
    }
    p.kind = c.kind();
    RefreshProxy(p, true);
    p.fresh = true;
    ++colliderEpoch_;
    // Objects with several colliders need a closer look when one of their contacts changes.
    // Straight off the component list: whole segments of scenery join at once.
    for (const auto& component : c.gameObject().components()) {
        Collider* other = LiveCollider(component.get());
        if (other && other != &c && other->physics_ == this) {
            p.shared = true;
            proxies_[static_cast<size_t>(other->proxy_)].shared = true;
        }
    }
    proxies_.push_back(p);
    moved_.push_back(1);
    Fields& f = fields_.emplace_back();
    f.collider = &c;
    f.nextOnTransform = next;
    f.kind = p.kind;
    KeepFields(f, p);
    // Read again at the next step, as a new proxy.
    f.written = true;
    writtenSlots_.push_back(static_cast<uint32_t>(c.proxy_));
    // Room for a few contacts per collider, made while colliders join (a level load), so that
    // the steps of a level do not allocate as more pairs happen to touch at once (people
    // wandering among scenery, a train sweeping through gates).
    const size_t room = kContactsPerCollider * proxies_.size();
    if (contacts_.capacity() < room) {
        const size_t grown = std::max(room, 2 * contacts_.capacity());
        contacts_.reserve(grown);
        enteredKeys_.reserve(grown);
        queue_.reserve(2 * grown);  // an end and an enter per contact at most
        scratchKeys_.reserve(grown);
        contactIndex_.Reserve(grown);
    }
    // New proxies join the sweep at the end; the next sort moves them into place.
    sweepPos_.push_back(static_cast<uint32_t>(sweep_.size()));
    sweep_.push_back(SweepEntry{0, 0, 0, 0, 0, 0, p.objectId, static_cast<uint32_t>(c.proxy_),
                                p.layerBit, p.layerMeets, false, true});
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.physics_ != this) return;
    const uint32_t slot = static_cast<uint32_t>(c.proxy_);
    const uint32_t last = static_cast<uint32_t>(proxies_.size() - 1);
    // Whether a contact names the leaving collider, or the last proxy, whose contacts follow
    // it to its new slot: most of a field of scenery leaves touching nothing.
    const bool contactsToSee =
        proxies_[slot].contacts != 0 || (slot != last && proxies_[last].contacts != 0);
    ++colliderEpoch_;
    Unlink(slot);
    if (slot != last) {
        proxies_[slot] = proxies_[last];
        moved_[slot] = moved_[last];
        fields_[slot] = fields_[last];
        proxies_[slot].collider->proxy_ = static_cast<int32_t>(slot);
        // The list names its old slot, which is about to go.
        if (fields_[slot].written) writtenSlots_.push_back(slot);
        Relink(last, slot);
    }
    proxies_.pop_back();
    moved_.pop_back();
    fields_.pop_back();
    // The leaving entry stays in the sweep, marked, until the next sort drops it; the rest keep
    // their order, so scenery bursting and despawning costs no re-sort of the whole field. Last
    // step's change marks are cleared now, while their slots still name the same proxies.
    for (uint32_t s : previouslyMoved_) sweep_[sweepPos_[s]].moved = false;
    previouslyMoved_.clear();
    sweep_[sweepPos_[slot]].slot = kGoneSlot;
    ++sweepGone_;
    if (slot != last) {
        sweepPos_[slot] = sweepPos_[last];
        sweep_[sweepPos_[slot]].slot = slot;
    }
    sweepPos_.pop_back();
    c.physics_ = nullptr;
    c.proxy_ = -1;
    Collider* lastOfObject = nullptr;
    int remaining = 0;
    for (const auto& component : c.gameObject().components()) {
        Collider* other = LiveCollider(component.get());
        if (other && other->physics_ == this) {
            lastOfObject = other;
            ++remaining;
        }
    }
    if (remaining == 1) proxies_[static_cast<size_t>(lastOfObject->proxy_)].shared = false;
    // Whatever rested on a solid box that went away must fall again.
    if (!c.isTrigger)
        for (Rigidbody* b : bodies_) b->WakeUp();

    // Contacts this collider stood for end now, unless another collider of its object still
    // overlaps the other object, which then takes over the contact.
    scratchKeys_.clear();
    if (contactsToSee)
        for (Contact& contact : contacts_) {
            if (contact.a == &c || contact.b == &c) scratchKeys_.push_back(contact.key);
            if (contact.slotA == last) contact.slotA = slot;
            if (contact.slotB == last) contact.slotB = slot;
        }
    std::sort(scratchKeys_.begin(), scratchKeys_.end());
    // Nothing below runs a handler before Drain, so the scratch list stays ours until then.
    for (uint64_t key : scratchKeys_) {
        Contact* contact = FindContact(key);
        Collider& other = contact->a == &c ? *contact->b : *contact->a;
        if (FindReplacement(c, other, *contact)) continue;
        const Contact ended = *contact;
        RemoveContact(key);
        // An enter still waiting in the queue finds its contact gone and is dropped.
        if (ended.entered) Queue(PendingEvent{false, key, ended.a, ended.b});
    }
    Drain();
}

PhysicsWorld::Contact* PhysicsWorld::FindContact(uint64_t key) {
    const uint32_t* index = contactIndex_.Find(key);
    return index ? &contacts_[*index] : nullptr;
}

void PhysicsWorld::RemoveContact(uint64_t key) {
    const uint32_t* found = contactIndex_.Find(key);
    if (!found) return;
    const uint32_t index = *found;
    Uncount(contacts_[index].a);
    Uncount(contacts_[index].b);
    contactIndex_.Erase(key);
    if (index + 1 != contacts_.size()) {
        contacts_[index] = contacts_.back();
        *contactIndex_.Find(contacts_[index].key) = index;
    }
    contacts_.pop_back();
}

// A collider that has left counts nothing: its proxy went with it.
void PhysicsWorld::Uncount(const Collider* c) {
    if (c && c->physics_ == this) --proxies_[static_cast<size_t>(c->proxy_)].contacts;
}

void PhysicsWorld::SetPair(Contact& contact, Collider* a, Collider* b) {
    Uncount(contact.a);
    Uncount(contact.b);
    contact.a = a;
    contact.b = b;
    contact.slotA = static_cast<uint32_t>(a->proxy_);
    contact.slotB = static_cast<uint32_t>(b->proxy_);
    ++proxies_[contact.slotA].contacts;
    ++proxies_[contact.slotB].contacts;
}

bool PhysicsWorld::FindReplacement(Collider& leaving, Collider& other, Contact& contact) {
    // `leaving` has already left the world, so only its object's other colliders are looked at.
    return FindOverlappingPair(leaving.gameObject(), other.gameObject(), contact);
}

bool PhysicsWorld::FindOverlappingPair(GameObject& first, GameObject& second, Contact& contact) {
    if (!first.IsAlive() || !second.IsAlive()) return false;
    const bool firstIsA = first.GetInstanceID() < second.GetInstanceID();
    // Straight off the objects' component lists: this runs in steady steps, and GetComponents
    // would copy the lists each time.
    for (const auto& firstComponent : first.components()) {
        Collider* m = LiveCollider(firstComponent.get());
        if (!m || m->physics_ != this) continue;
        const physics::WorldShape ms = m->worldShape();
        for (const auto& secondComponent : second.components()) {
            Collider* t = LiveCollider(secondComponent.get());
            if (!t || t->physics_ != this || (!m->isTrigger && !t->isTrigger) ||
                !LayersMeet(*m, *t))
                continue;
            if (!physics::Overlap(ms, t->worldShape())) continue;
            if (firstIsA)
                SetPair(contact, m, t);
            else
                SetPair(contact, t, m);
            return true;
        }
    }
    return false;
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.physics_) return;
    b.physics_ = this;
    b.bodySlot_ = static_cast<uint32_t>(bodies_.size());
    bodies_.push_back(&b);
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (b.physics_ != this) return;
    b.physics_ = nullptr;
    // The last body takes the leaving one's place: bodies never touch one another, so their
    // order decides nothing, and a field of bursting scenery drops its pieces without a search.
    Rigidbody* last = bodies_.back();
    bodies_[b.bodySlot_] = last;
    last->bodySlot_ = b.bodySlot_;
    bodies_.pop_back();
}

void PhysicsWorld::Register(Collider2D& c) {
    if (c.physics_) return;
    c.physics_ = this;
    colliders2D_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider2D& c) {
    if (c.physics_ != this) return;
    c.physics_ = nullptr;
    std::erase(colliders2D_, &c);
}

void PhysicsWorld::Register(NavigationArea& a) {
    if (a.physics_) return;
    a.physics_ = this;
    areas_.push_back(&a);
}

void PhysicsWorld::Unregister(NavigationArea& a) {
    if (a.physics_ != this) return;
    a.physics_ = nullptr;
    std::erase(areas_, &a);
}

// ---------------------------------------------------------------------------------------------
// Trigger contacts

void PhysicsWorld::MarkPositions(const std::vector<uint32_t>& slots) {
    movedBits_.assign((sweep_.size() + 63) / 64, 0);
    for (const uint32_t slot : slots) {
        const uint32_t i = sweepPos_[slot];
        movedBits_[i >> 6] |= uint64_t{1} << (i & 63);
    }
}

[[gnu::always_inline]] inline uint32_t PhysicsWorld::NextMarked(uint32_t from) const {
    const uint32_t n = static_cast<uint32_t>(sweep_.size());
    if (from >= n) return n;
    size_t word = from >> 6;
    uint64_t bits = movedBits_[word] & (~uint64_t{0} << (from & 63));
    while (bits == 0) {
        if (++word == movedBits_.size()) return n;
        bits = movedBits_[word];
    }
    return static_cast<uint32_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
}

void PhysicsWorld::SortProxies() {
    if (sweepGone_ > 0) {
        size_t kept = 0;
        for (const SweepEntry& e : sweep_) {
            if (e.slot == kGoneSlot) continue;
            sweepPos_[e.slot] = static_cast<uint32_t>(kept);
            sweep_[kept++] = e;
        }
        sweep_.resize(kept);
        sweepGone_ = 0;
    }
    // Only what changed needs writing: last step's changed entries lose their mark, this step's
    // get their new bounds. (An entry's object, slot and layers never change while its proxy
    // lives.)
    for (uint32_t slot : previouslyMoved_) sweep_[sweepPos_[slot]].moved = false;
    for (uint32_t slot : movedSlots_) {
        const Proxy& p = proxies_[slot];
        const Bounds& b = p.shape.bounds;
        SweepEntry& e = sweep_[sweepPos_[slot]];
        e.minZ = b.min.z;
        e.maxZ = b.max.z;
        e.minX = b.min.x;
        e.maxX = b.max.x;
        e.minY = b.min.y;
        e.maxY = b.max.y;
        // A shape somewhere that is not a number (a division by zero in game code) overlaps
        // nothing. Its entry must not say so by bounds that compare with nothing: the sort and
        // the sweep would lose their order at it and miss the pairs of others. It gets bounds
        // that are empty on every axis and sort last instead.
        if (std::isnan(e.minZ) || std::isnan(e.maxZ) || std::isnan(e.minX) || std::isnan(e.maxX) ||
            std::isnan(e.minY) || std::isnan(e.maxY)) {
            constexpr float inf = std::numeric_limits<float>::infinity();
            e.minZ = e.minX = e.minY = inf;
            e.maxZ = e.maxX = e.maxY = -inf;
        }
        e.trigger = p.trigger;
        e.moved = true;
    }
    const uint32_t n = static_cast<uint32_t>(sweep_.size());
    // Frame to frame the order barely changes and insertion is close to linear. When a good part
    // of the world has changed at once (a level loading, a stretch of track moved ahead) entries
    // travel far, and shifting each past everything between costs more than sorting afresh: past
    // a budget of shifts the insertion stops and a full sort finishes the job. Both sorts keep
    // ties in their order, so the result is the same either way.
    size_t budget = 8 * static_cast<size_t>(n) + 64;
    bool finished = true;
    const auto insert = [&](uint32_t i) {
        const SweepEntry moving = sweep_[i];
        uint32_t j = i;
        for (; j > 0 && sweep_[j - 1].minZ > moving.minZ; --j) {
            sweep_[j] = sweep_[j - 1];
            sweepPos_[sweep_[j].slot] = j;
        }
        sweep_[j] = moving;
        sweepPos_[moving.slot] = j;
        const size_t shifts = i - j;
        finished = shifts < budget;
        budget -= std::min(shifts, budget);
    };
    // The insertion looks only where it can have work. The unchanged entries are in order among
    // themselves (no bound is ever not a number); an unchanged one that is not below the entry
    // before it is in place, and so is every unchanged one after it up to the next changed
    // entry: insertion would only compare them. Shifts move entries before the current place
    // only, so the changed entries' places from before the sort stay good ahead of it.
    MarkPositions(movedSlots_);
    for (uint32_t i = NextMarked(0); i < n && finished;) {
        const bool changed = (movedBits_[i >> 6] >> (i & 63)) & 1u;
        if (i > 0 && sweep_[i - 1].minZ > sweep_[i].minZ) {
            insert(i);
        } else if (!changed) {
            i = NextMarked(i + 1);
            continue;
        }
        ++i;
    }
    if (!finished) {
        // Keys of (low z, current place), so that ties keep their order, in buffers kept between
        // steps: a busy step allocates nothing either.
        sortKeys_.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            const float z = sweep_[i].minZ == 0.f ? 0.f : sweep_[i].minZ;  // -0 sorts as 0
            uint32_t bits;
            std::memcpy(&bits, &z, sizeof bits);
            bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;  // orders as the floats
            sortKeys_[i] = (static_cast<uint64_t>(bits) << 32) | i;
        }
        std::sort(sortKeys_.begin(), sortKeys_.end());
        sortScratch_.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            sortScratch_[i] = sweep_[static_cast<uint32_t>(sortKeys_[i])];
            sweepPos_[sortScratch_[i].slot] = i;
        }
        sweep_.swap(sortScratch_);
    }
    previouslyMoved_.swap(movedSlots_);
}

void PhysicsWorld::RefreshFromMatrix(Proxy& p, const glm::vec4& params, bool sameSize) {
    const Collider& c = *p.collider;
    const Transform& t = *p.transform;
    const glm::mat4& m = t.localToWorldMatrix();
    // Read after the matrix: working it out leaves the parent clean, so that any later change
    // above this transform shows in the parent's count.
    p.onlyMoved = t.onlyTranslated();
    p.parentId = t.parent() ? t.parent()->GetInstanceID() : 0;
    p.parentChanges = t.parent() ? t.parent()->changeCount() : 0;
    // Bitwise: cheaper than element compares, and a difference in sign of zero merely costs a
    // needless re-test. Rotation and scale (the first three columns) apart from the translation.
    const bool sameFrame =
        SameBits(m[0], p.matrix[0]) && SameBits(m[1], p.matrix[1]) && SameBits(m[2], p.matrix[2]);
    p.moved = !sameFrame || !sameSize || !SameBits(m[3], p.matrix[3]) || c.isTrigger != p.trigger;
    if (!p.moved) return;
    // A box that only moved (as a carried or animated object mostly does) keeps its axes, half
    // extents and so the extent of its bounds.
    const bool translatedBox = p.shape.kind == physics::ShapeKind::Box &&
                               p.kind == physics::ShapeKind::Box && sameFrame && sameSize;
    p.matrix = m;
    p.params = params;
    p.center = c.center;
    p.trigger = c.isTrigger;
    const bool translatedSphere = p.shape.kind == physics::ShapeKind::Sphere &&
                                  p.kind == physics::ShapeKind::Sphere && sameFrame && sameSize;
    if (translatedBox) {
        physics::MoveBox(p.shape, m, c.center, p.extent);
    } else if (translatedSphere) {
        physics::MoveSphere(p.shape, m, c.center);
    } else if (p.kind == physics::ShapeKind::Box) {
        // What BoxCollider::MakeShape gives, with the extent on the way.
        p.shape = physics::MakeBox(m, c.center, static_cast<const BoxCollider&>(c).size, p.extent);
    } else {
        p.shape = c.MakeShape(m);
    }
}

// Callers have checked Candidate.
void PhysicsWorld::TestPair(const SweepEntry& a, const SweepEntry& b) {
    if (!physics::Overlap(proxies_[a.slot].shape, proxies_[b.slot].shape)) return;
    const bool aFirst = a.objectId < b.objectId;
    const uint32_t sa = aFirst ? a.slot : b.slot, sb = aFirst ? b.slot : a.slot;
    const uint64_t key = KeyOf(a.objectId, b.objectId);
    auto [index, inserted] = contactIndex_.Insert(key, static_cast<uint32_t>(contacts_.size()));
    if (inserted) {
        Contact contact{};
        contact.key = key;
        SetPair(contact, proxies_[sa].collider, proxies_[sb].collider);
        contact.stamp = contact.repsSeen = stamp_;
        contacts_.push_back(contact);
        enteredKeys_.push_back(key);
        return;
    }
    Contact& contact = contacts_[*index];
    contact.stamp = stamp_;
    if (contact.slotA == sa && contact.slotB == sb) {
        contact.repsSeen = stamp_;
    } else {
        contact.altA = sa;
        contact.altB = sb;
    }
}

void PhysicsWorld::UpdateTriggers() {
    movedSlots_.clear();
    const auto refresh = [this](uint32_t slot) __attribute__((always_inline)) {
        Proxy& p = proxies_[slot];
        const bool wasTrigger = p.trigger;
        const bool fieldsChanged = RefreshProxy(p);
        p.moved = p.moved || p.fresh;
        if (p.trigger != wasTrigger) ++colliderEpoch_;
        // The copy only has to follow the collider's own fields, and those seldom change.
        if (fieldsChanged || p.fresh) KeepFields(fields_[slot], p);
        p.fresh = false;
        moved_[slot] = p.moved;
        if (p.moved) movedSlots_.push_back(slot);
    };
    // When most transforms have changed (a train of eggs, each moved every frame) the list has
    // overflowed, and reading every proxy in order costs less than following it: a proxy tells
    // by the transform's change count whether it has to be read again, and a listed transform
    // is taken off as its first proxy is read, while it is at hand.
    if (transformChanges_.overflowed) {
        const uint32_t count = static_cast<uint32_t>(proxies_.size());
        for (uint32_t i = 0; i < count; ++i) {
            // The colliders and transforms are all over the heap: ask for the parts read here
            // (the fields, the position and change count) a few proxies ahead.
            if (i + 6 < count) {
                const Proxy& ahead = proxies_[i + 6];
                __builtin_prefetch(&ahead.collider->center);
                __builtin_prefetch(ahead.transform->hotFields());
            }
            Transform& t = *proxies_[i].transform;
            if (t.listed()) t.TakeOffChangeList();
            refresh(i);
        }
    } else {
        std::fill(moved_.begin(), moved_.end(), uint8_t{0});
        // The transforms that changed since the last step (theirs, a parent's, a new parent),
        // read while they are at hand; taking them off the list lets the next change list them
        // again. A proxy read here needs no second read for a write to its fields.
        for (Transform* t : transformChanges_.changed) {
            t->TakeOffChangeList();
            for (uint32_t s = t->changeTag(); s != kNoSlot; s = fields_[s].nextOnTransform) {
                refresh(s);
                fields_[s].written = false;
            }
        }
        // Everything else stands still unless it is new or its size, centre or trigger flag has
        // been written.
        const uint32_t count = static_cast<uint32_t>(fields_.size());
        for (const uint32_t slot : writtenSlots_) {
            if (slot >= count || !fields_[slot].written) continue;
            fields_[slot].written = false;
            refresh(slot);
        }
    }
    for (const uint32_t slot : writtenSlots_)
        if (slot < fields_.size()) fields_[slot].written = false;
    writtenSlots_.clear();
    transformChanges_.changed.clear();
    transformChanges_.overflowed = false;
    transformChanges_.limit = fields_.size() / 2;
    SortProxies();
    const uint32_t n = static_cast<uint32_t>(sweep_.size());

    ++stamp_;
    // Kept between steps, like the other buffers here, so that a steady step allocates nothing.
    // It is read to its end before any handler runs, so a handler's step cannot disturb it.
    enteredKeys_.clear();
    // Only pairs with a changed side can change state, so the sweep runs twice over the sorted
    // list: changed entries against everything after them, then unchanged entries against the
    // changed ones after them.
    // The places of this step's changed entries (SortProxies has just made them last step's),
    // in order, off a bit per place.
    MarkPositions(previouslyMoved_);
    movedOrder_.resize(n);
    size_t m = 0;
    for (size_t word = 0; word < movedBits_.size(); ++word)
        for (uint64_t bits = movedBits_[word]; bits != 0; bits &= bits - 1)
            movedOrder_[m++] =
                static_cast<uint32_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
    for (size_t k = 0; k < m; ++k) {
        const uint32_t i = movedOrder_[k];
        const SweepEntry& a = sweep_[i];
        // Checked here, not in the call: in a dense field most neighbours are on layers that
        // never meet (scenery among scenery), or pass beside it.
        for (size_t j = i + 1; j < n && sweep_[j].minZ <= a.maxZ; ++j)
            if (Candidate(a, sweep_[j])) TestPair(a, sweep_[j]);
    }
    // The unchanged entries come in runs between two changed ones: those before the k-th
    // changed entry meet the changed ones from the k-th on.
    for (size_t k = 0, i = 0; k <= m; ++k) {
        const size_t end = k < m ? movedOrder_[k] : n;
        for (; i < end; ++i) {
            const SweepEntry& a = sweep_[i];
            for (size_t q = k; q < m; ++q) {
                const SweepEntry& b = sweep_[movedOrder_[q]];
                if (b.minZ > a.maxZ) break;
                if (Candidate(a, b)) TestPair(a, b);
            }
        }
        i = end + 1;
    }

    // Settle every contact: unchanged pairs stand; changed ones that were not seen have ended,
    // unless an unchanged pair of other shapes of the same two objects still overlaps.
    scratchKeys_.clear();
    for (Contact& contact : contacts_) {
        if (contact.stamp == stamp_ && contact.repsSeen == stamp_) continue;
        const bool repsTested = moved_[contact.slotA] || moved_[contact.slotB];
        if (contact.stamp == stamp_) {
            if (repsTested)
                SetPair(contact, proxies_[contact.altA].collider, proxies_[contact.altB].collider);
        } else if (!repsTested) {
            contact.stamp = contact.repsSeen = stamp_;
        } else if (!(proxies_[contact.slotA].shared || proxies_[contact.slotB].shared) ||
                   !FindOverlappingPair(contact.a->gameObject(), contact.b->gameObject(),
                                        contact)) {
            scratchKeys_.push_back(contact.key);
        }
    }
    // Ends first (an object moving from one volume into the next leaves before it enters), in
    // key order so that runs repeat exactly.
    std::sort(scratchKeys_.begin(), scratchKeys_.end());
    for (uint64_t key : scratchKeys_) {
        const Contact ended = *FindContact(key);
        RemoveContact(key);
        if (ended.entered) Queue(PendingEvent{false, key, ended.a, ended.b});
    }
    for (uint64_t key : enteredKeys_) Queue(PendingEvent{true, key, nullptr, nullptr});
    Drain();
}

void PhysicsWorld::Queue(PendingEvent e) {
    queue_.push_back(e);
}

void PhysicsWorld::Drain() {
    // Handlers that disable colliders queue more events; they run after the current one, in order.
    if (draining_) return;
    draining_ = true;
    while (queueHead_ < queue_.size()) {
        const PendingEvent e = queue_[queueHead_++];
        Dispatch(e);
    }
    queue_.clear();
    queueHead_ = 0;
    draining_ = false;
}

void PhysicsWorld::Dispatch(const PendingEvent& e) {
    Collider* a = e.a;
    Collider* b = e.b;
    if (e.enter) {
        Contact* contact = FindContact(e.key);
        if (!contact || contact->entered) return;
        contact->entered = true;
        a = contact->a;
        b = contact->b;
    }
    // Hold the liveness of both sides: a handler on one side may end the other.
    const auto lifeA = a->liveness();
    const auto lifeB = b->liveness();
    GameObject& goA = a->gameObject();
    GameObject& goB = b->gameObject();
    Deliver(goA, *b, e.enter);
    if (lifeA->alive && lifeB->alive) Deliver(goB, *a, e.enter);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) const {
    bool found = false;
    float best = maxDistance;
    for (const Proxy& p : proxies_) {
        if (!hitTriggers && p.collider->isTrigger) continue;
        // Shapes are taken afresh: things may have moved since the last step.
        float d;
        glm::vec3 normal;
        if (!physics::RayCast(p.collider->worldShape(), ray, best, d, normal)) continue;
        if (found && d >= best) continue;
        found = true;
        best = d;
        hit.collider = p.collider;
        hit.distance = d;
        hit.point = ray.GetPoint(d);
        hit.normal = normal;
    }
    return found;
}

Collider2D* PhysicsWorld::OverlapPoint(const glm::vec2& point) const {
    Collider2D* best = nullptr;
    float bestZ = std::numeric_limits<float>::infinity();
    for (Collider2D* c : colliders2D_) {
        const float z = c->transform().position().z;
        if (z < bestZ && c->OverlapPoint(point)) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

bool PhysicsWorld::SamplePosition(const glm::vec3& point, float maxDistance, int areaMask,
                                  NavigationHit& hit) const {
    bool found = false;
    float best = maxDistance;
    for (NavigationArea* a : areas_) {
        if ((a->areaMask & areaMask) == 0) continue;
        const glm::vec3 q = a->ClosestPoint(point);
        const float d = glm::length(q - point);
        if (d > best || (found && d >= best)) continue;
        found = true;
        best = d;
        hit.position = q;
        hit.distance = d;
        hit.area = a;
    }
    return found;
}

}  // namespace ec
