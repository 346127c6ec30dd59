#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ec {

namespace {
World* g_current = nullptr;

// Depth first, so a parent comes before its children in out; DestroyNow relies on this for the
// order of its callbacks.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

World::World() : scenes_(*this) {}

World::~World() {
    // Runs before g_current is cleared, so handlers that use the free functions can still reach
    // this world if it is the current one.
    Shutdown();
    if (g_current == this) g_current = nullptr;
}

void World::Shutdown() {
    // Shut down in reverse creation order so OnDestroy handlers still find the objects they rely
    // on. What those handlers create meanwhile is torn down in a further pass, so it too gets its
    // OnDestroy (and drops its subscriptions to static events, which outlive this world). A few
    // passes at most: a handler that always spawns a replacement must not keep us here forever.
    constexpr int kMaxPasses = 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Roots are gathered into their own list because a handler may create objects, and growing
        // objects_ while iterating over it would invalidate the iterators.
        std::vector<GameObject*> roots;
        for (auto& go : objects_)
            if (go->IsAlive() && !go->transform().parent()) roots.push_back(go.get());
        if (roots.empty()) break;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if ((*it)->IsAlive()) DestroyNow(**it);
    }
    // Whatever is still alive after the last pass is freed here without going through DestroyNow.
    objects_.clear();
}

World* World::Current() {
    return g_current;
}
void World::SetCurrent(World* world) {
    g_current = world;
}

GameObject* World::CreateGameObject(std::string name) {
    auto go = std::make_unique<GameObject>(std::move(name), this, false);
    GameObject* raw = go.get();
    raw->scene_ = &scenes_.activeScene();
    // Set directly instead of through Activate: a new root has no inactive ancestor, and
    // components added later are woken by OnComponentAdded.
    raw->activeInHierarchy_ = true;
    objects_.push_back(std::move(go));
    return raw;
}

GameObject* World::CreateUnderConstruction(std::string name) {
    auto go = std::make_unique<GameObject>(std::move(name), this, false);
    GameObject* raw = go.get();
    raw->scene_ = &scenes_.activeScene();
    // Keeps UpdateActiveState from activating the object, so its components stay asleep while a
    // loader fills it in.
    raw->constructing_ = true;
    objects_.push_back(std::move(go));
    return raw;
}

void World::FinishConstruction(GameObject& root) {
    std::vector<GameObject*> all;
    CollectSubtree(root, all);
    // Cleared on the whole subtree first, because MarkActive skips a child that is still
    // constructing. After that only the root needs evaluating; Activate reaches the rest.
    for (GameObject* go : all) go->constructing_ = false;
    Transform* parent = root.transform().parent();
    UpdateActiveState(root, parent ? parent->gameObject().activeInHierarchy() : true);
}

// Acts only when the wanted state differs from the stored one, so a repeated call does nothing.
// Callers pass true as parentActive for a root.
void World::UpdateActiveState(GameObject& go, bool parentActive) {
    const bool shouldBeActive = parentActive && go.activeSelf_ && !go.constructing_ && go.IsAlive();
    if (shouldBeActive && !go.activeInHierarchy_) {
        Activate(go);
    } else if (!shouldBeActive && go.activeInHierarchy_) {
        Deactivate(go);
    }
}

void World::Activate(GameObject& root) {
    // As in the engines this one stands in for, a whole subtree reads as active before any of its
    // components wakes, so an Awake finds the components of its children.
    // The order lists are kept between activations (an Awake that activates more objects gets
    // the next one), so handing out a pooled object allocates nothing once the lists have grown.
    if (activationDepth_ == activationOrders_.size()) activationOrders_.emplace_back();
    // The container is a deque because emplace_back leaves references to its elements valid; this
    // one must survive a nested Activate that adds another list.
    std::vector<Ref<GameObject>>& order = activationOrders_[activationDepth_++];
    // A destructor does the cleanup so that the depth is restored even if a callback throws. The
    // clear keeps the vector's capacity for the next activation.
    struct Release {
        std::vector<Ref<GameObject>>& order;
        size_t& depth;
        ~Release() {
            order.clear();
            --depth;
        }
    } release{order, activationDepth_};
    MarkActive(root, order);
    for (const Ref<GameObject>& ref : order) {
        GameObject* go = ref.get();
        // A callback before this one may have switched it (or an ancestor) off again.
        if (!go || !go->activeInHierarchy_) continue;
        // Index loop: Awake may add components to this very object.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            if (!go->activeInHierarchy_) break;  // a callback deactivated it; that cleaned up
            Component& c = *go->components_[i];
            if (c.life_.pendingDestroy) continue;
            if (!c.life_.awoken) {
                // Set before the call: an Awake that switches its own object off and on again
                // enters a nested Activate, which must not wake the component twice.
                c.life_.awoken = true;
                c.Awake();
            }
            // Awake may have disabled the component, already caused it to be enabled, or switched
            // the object off, so all three are read afresh.
            if (c.enabled_ && !c.life_.enabledCalled && go->activeInHierarchy_) EnableComponent(c);
        }
    }
}

void World::MarkActive(GameObject& go, std::vector<Ref<GameObject>>& order) {
    go.activeInHierarchy_ = true;
    order.emplace_back(&go);
    for (Transform* child : go.transform().children()) {
        GameObject& c = child->gameObject();
        // A child that is switched off is left out with everything below it, so order holds just
        // the objects that turn active in this call, parents first.
        if (c.activeSelf_ && !c.constructing_ && c.IsAlive() && !c.activeInHierarchy_)
            MarkActive(c, order);
    }
}

void World::Deactivate(GameObject& go) {
    // Cleared before the callbacks, so an OnDisable that enables another component of this object
    // gets nothing woken: RefreshEnabled returns at once.
    go.activeInHierarchy_ = false;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.life_.enabledCalled) DisableComponent(c);
        // Done for disabled components too. Pending invokes are not cancelled here; that happens
        // on destruction.
        routines_.StopAll(&c);
    }
    // A copy (handlers may reparent), in a list kept between calls: one per depth of the tree.
    if (deactivationDepth_ == deactivationChildren_.size()) deactivationChildren_.emplace_back();
    std::vector<Transform*>& children = deactivationChildren_[deactivationDepth_++];
    children = go.transform().children();
    for (Transform* child : children) UpdateActiveState(child->gameObject(), false);
    children.clear();
    --deactivationDepth_;
}

// The slot is the component's index in the list, or negative when it is not there, which keeps a
// component from being listed twice.
void World::AddToList(std::vector<Component*>& list, int32_t& slot, Component* c) {
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(c);
}

bool World::RemoveFromList(std::vector<Component*>& list, int32_t& slot) {
    if (slot < 0) return false;
    list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    return true;
}

void World::EnableComponent(Component& c) {
    c.life_.enabledCalled = true;
    // A component that has already started stays off the start list, so enabling it again does not
    // repeat Start.
    if (!c.life_.started) AddToList(startList_, c.life_.startSlot, &c);
    if (c.callbacks_ & kCallbackUpdate) AddToList(updateList_, c.life_.updateSlot, &c);
    if (c.callbacks_ & kCallbackLateUpdate) AddToList(lateList_, c.life_.lateSlot, &c);
    // Called last, so an OnEnable that disables its own component finds the slots filled in and
    // DisableComponent can take them back.
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    c.life_.enabledCalled = false;
    RemoveFromList(startList_, c.life_.startSlot);
    // Only a hole in the update lists is worth a compaction: most of what is switched off (a
    // pooled pop-up's transform and renderers) was never on them.
    if (RemoveFromList(updateList_, c.life_.updateSlot)) listsHaveHoles_ = true;
    if (RemoveFromList(lateList_, c.life_.lateSlot)) listsHaveHoles_ = true;
    c.OnDisable();
}

void World::RefreshActive(GameObject& go) {
    if (go.constructing_ || go.isTemplate_) return;
    Transform* parent = go.transform().parent();
    UpdateActiveState(go, parent ? parent->gameObject().activeInHierarchy() : true);
}

void World::RefreshEnabled(Component& c) {
    GameObject& go = c.gameObject();
    if (!go.activeInHierarchy_ || c.life_.pendingDestroy) return;
    if (c.enabled_ && !c.life_.enabledCalled) {
        // During an activation, an earlier callback can enable a component that Activate has not
        // reached yet. It is woken here, and Activate then finds both flags set and passes over
        // it.
        if (!c.life_.awoken) {
            c.life_.awoken = true;
            c.Awake();
        }
        EnableComponent(c);
    } else if (!c.enabled_ && c.life_.enabledCalled) {
        DisableComponent(c);
    }
}

void World::OnComponentAdded(Component& c) {
    GameObject& go = c.gameObject();
    if (!go.activeInHierarchy_) return;  // activation will wake it
    c.life_.awoken = true;
    c.Awake();
    // Awake may have disabled the component, switched off its object or destroyed either, so the
    // conditions are tested after it.
    if (c.enabled_ && go.activeInHierarchy_ && !c.life_.enabledCalled && !c.life_.pendingDestroy)
        EnableComponent(c);
}

void World::SetSceneRecursive(GameObject& go, Scene* scene) {
    go.scene_ = scene;
    for (Transform* c : go.transform().children()) SetSceneRecursive(c->gameObject(), scene);
}

void World::OnReparented(GameObject& go) {
    Transform* parent = go.transform().parent();
    // The subtree joins the new parent's scene; an object that becomes a root keeps the scene it
    // had.
    if (parent) SetSceneRecursive(go, parent->gameObject().scene_);
    RefreshActive(go);
}

void World::DontDestroyOnLoad(GameObject& go) {
    if (go.transform().parent()) {
        Log::Write("DontDestroyOnLoad only works for root objects ('" + go.name() + "')");
        return;
    }
    SetSceneRecursive(go, &scenes_.dontDestroyOnLoadScene());
}

// Scans in creation order, so among active objects of the same name the oldest is returned.
GameObject* World::Find(std::string_view name) const {
    for (auto& go : objects_)
        if (go->IsAlive() && go->activeInHierarchy_ && go->name() == name) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go->IsAlive() && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go.get());
    return out;
}

bool World::MarkedForDestroy(const Component& c) const {
    if (c.life_.pendingDestroy) return true;
    // Nothing is queued in almost every frame, and then no ancestor can be marked either.
    if (destroyQueue_.empty()) return false;
    // Destroy marks only the object it was given, so a descendant finds out by walking up to the
    // root.
    for (const Transform* t = &c.gameObject().transform(); t; t = t->parent())
        if (t->gameObject().pendingDestroy_) return true;
    return false;
}

void World::RunStarts() {
    // While this counter is above zero, lists are not compacted and destroyed components are not
    // freed, so indices and entries hold still for the pass.
    ++iterating_;
    // Components enabled by a Start are started in the same pass.
    for (size_t i = 0; i < startList_.size(); ++i) {
        Component* c = startList_[i];
        if (!c) continue;
        RemoveFromList(startList_, c->life_.startSlot);
        if (c->life_.started || !c->life_.enabledCalled || MarkedForDestroy(*c)) continue;
        c->life_.started = true;
        c->Start();
    }
    // Each entry was nulled and its slot reset when visited, so clearing leaves no component with
    // a stale slot.
    startList_.clear();
    --iterating_;
}

void World::RunUpdate() {
    ++iterating_;
    // Components enabled during this pass wait for the next frame.
    const size_t count = updateList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updateList_[i];
        // The entry is null if an earlier callback disabled the component. One whose Start has not
        // run yet is passed over, so Start comes before the first Update.
        if (c && c->life_.started && !MarkedForDestroy(*c)) c->Update();
    }
    --iterating_;
    CompactLists();
}

void World::RunLateUpdate() {
    ++iterating_;
    const size_t count = lateList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = lateList_[i];
        if (c && c->life_.started && !MarkedForDestroy(*c)) c->LateUpdate();
    }
    --iterating_;
    CompactLists();
}

void World::CompactLists() {
    if (iterating_ > 0 || !listsHaveHoles_) return;
    // Slides the live entries down in order and rewrites their slots. [A, null, B, null, C]
    // becomes [A, B, C], with B's slot going from 2 to 1 and C's from 4 to 2.
    auto compact = [](std::vector<Component*>& list, int32_t Component::LifeState::*slot) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->life().*slot = static_cast<int32_t>(w);
            ++w;
        }
        list.resize(w);
    };
    // The start list needs no compacting because RunStarts empties it.
    compact(updateList_, &Component::LifeState::updateSlot);
    compact(lateList_, &Component::LifeState::lateSlot);
    listsHaveHoles_ = false;
}

void World::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0.f) {
        // The object is not marked yet, so it keeps getting its calls until the time comes. A
        // delay of 2 requested at 10.0 falls due at the first flush at 12.0 or later. The shared
        // liveness record outlives the object, so it can be checked without touching a freed
        // target.
        delayedDestroys_.push_back(
            DelayedDestroy{object, object->liveness(), Time::timeAsDouble() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // A repeated request for an object already marked is dropped, so it is queued once.
        if (go->world_ != this || go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Cannot destroy the Transform of '" + c->gameObject().name() +
                       "'; destroy the game object instead");
            return;
        }
        if (c->life_.pendingDestroy) return;
        c->life_.pendingDestroy = true;
    } else {
        return;
    }
    destroyQueue_.emplace_back(object, object->liveness());
}

void World::FlushDestroys() {
    const double now = Time::timeAsDouble();
    for (auto& d : delayedDestroys_)
        if (d.life->alive && d.at <= now) {
            // The negative time flags the entry for the erase below. Destroy without a delay adds
            // nothing to delayedDestroys_, so this loop's iterators stay valid.
            d.at = -1.0;
            Destroy(d.target);
        }
    std::erase_if(delayedDestroys_,
                  [](const DelayedDestroy& d) { return d.at < 0.0 || !d.life->alive; });

    // OnDestroy handlers may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty()) {
        // Moved out first, because handlers append to destroyQueue_ while the batch is walked.
        // Their requests form the next batch of this same flush.
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [obj, life] : batch) {
            // An object queued after its parent has already died with it.
            if (!life->alive) continue;
            if (auto* go = dynamic_cast<GameObject*>(obj))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(obj))
                DestroyComponentNow(*c);
        }
    }
    PurgeDestroyed();
}

void World::DestroyComponentNow(Component& c) {
    if (!c.IsAlive()) return;
    c.life_.pendingDestroy = true;
    if (c.life_.enabledCalled) DisableComponent(c);
    routines_.StopAll(&c);
    routines_.CancelAllInvokes(&c);
    if (c.life_.awoken && !c.life_.destroyed) {
        c.life_.destroyed = true;
        c.OnDestroy();
    }
    RemoveFromList(startList_, c.life_.startSlot);
    if (RemoveFromList(updateList_, c.life_.updateSlot)) listsHaveHoles_ = true;
    if (RemoveFromList(lateList_, c.life_.lateSlot)) listsHaveHoles_ = true;
    c.MarkDead();
    auto& list = c.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        if (iterating_ > 0) {
            // Someone is walking the update lists; the memory must outlive this frame's pass.
            needsPurge_ = true;
        } else {
            list.erase(it);
        }
    }
}

void World::DestroyNow(GameObject& root) {
    if (!root.IsAlive()) return;
    std::vector<GameObject*> all;
    CollectSubtree(root, all);
    for (GameObject* go : all) go->pendingDestroy_ = true;
    // Disable first (OnDisable everywhere), then OnDestroy, parents before children. Index loops:
    // a callback may add components to an object being torn down (they never wake).
    for (GameObject* go : all) {
        if (go->activeInHierarchy_) {
            go->activeInHierarchy_ = false;
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component& c = *go->components_[i];
                if (c.life_.enabledCalled) DisableComponent(c);
            }
        }
        for (size_t i = 0; i < go->components_.size(); ++i) {
            routines_.StopAll(go->components_[i].get());
            routines_.CancelAllInvokes(go->components_[i].get());
        }
    }
    for (GameObject* go : all) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.life_.awoken && !c.life_.destroyed) {
                c.life_.destroyed = true;
                c.OnDestroy();
            }
        }
    }
    for (GameObject* go : all) {
        for (auto& c : go->components_) {
            RemoveFromList(startList_, c->life_.startSlot);
            if (RemoveFromList(updateList_, c->life_.updateSlot)) listsHaveHoles_ = true;
            if (RemoveFromList(lateList_, c->life_.lateSlot)) listsHaveHoles_ = true;
            c->MarkDead();
        }
        go->MarkDead();
    }
    root.transform().DetachFromParent();
    needsPurge_ = true;
}

void World::PurgeDestroyed() {
    CompactLists();
    // During a pass the flag stays set, so a later call does the freeing.
    if (!needsPurge_ || iterating_ > 0) return;
    needsPurge_ = false;
    for (auto& go : objects_)
        std::erase_if(go->components_,
                      [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return !go->IsAlive(); });
}

void Destroy(Object* object, float delay) {
    // Without a current world the request is dropped.
    if (World* w = World::Current()) w->Destroy(object, delay);
}

void DontDestroyOnLoad(GameObject& object) {
    if (World* w = World::Current()) w->DontDestroyOnLoad(object);
}

}  // namespace ec
