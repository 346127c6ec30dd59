/*
 * Forwards a component's calls to its game object and, for routines and timed calls, to the
 * scheduler of that object's world. The world is looked up on each call. When there is none,
 * starting, stopping and invoking do nothing, and the results are an empty handle or false.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ec {

Component::~Component() = default;

// These accessors dereference `gameObject_`, which starts null, so they need a component already
// attached to an object.
Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again returns early, so the world refreshes only on a real change.
    // Without a world just the flag is stored.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (World* w = gameObject_->world()) w->RefreshEnabled(*this);
}

bool Component::isActiveAndEnabled() const {
    // A component waiting to be destroyed already counts as inactive, even while its flag and
    // object are still on.
    return enabled_ && gameObject_->activeInHierarchy() && !life_.pendingDestroy;
}

static RoutineScheduler* SchedulerOf(const Component& c) {
    World* w = c.gameObject().world();
    return w ? &w->routines() : nullptr;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    RoutineScheduler* s = SchedulerOf(*this);
    if (!s || !gameObject_->activeInHierarchy()) return {};  // inactive objects run no routines
    return s->Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (auto* s = SchedulerOf(*this)) s->Stop(handle);
}

void Component::StopAllCoroutines() {
    if (auto* s = SchedulerOf(*this)) s->StopAll(this);
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    // Passes -1 where InvokeRepeating passes its interval, so the call runs once.
    if (auto* s = SchedulerOf(*this)) s->Invoke(this, std::move(name), delay, -1.f, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float interval,
                                std::function<void()> fn) {
    if (auto* s = SchedulerOf(*this))
        s->Invoke(this, std::move(name), delay, interval, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    if (auto* s = SchedulerOf(*this)) s->CancelInvoke(this, name);
}

void Component::CancelInvoke() {
    if (auto* s = SchedulerOf(*this)) s->CancelAllInvokes(this);
}

bool Component::IsInvoking(std::string_view name) const {
    auto* s = SchedulerOf(*this);
    return s && s->IsInvoking(this, name);
}

}  // namespace ec
