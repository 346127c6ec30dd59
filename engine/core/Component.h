#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace ec {

class GameObject;
class Transform;
class Collider;
class World;
struct TypeInfo;

// Which per-frame callbacks a component type overrides; types that do not override Update are
// never put on the update list, so idle components cost nothing per frame.
enum ComponentCallback : uint32_t {
    kCallbackUpdate = 1u << 0,
    kCallbackLateUpdate = 1u << 1,
};

// Base of every behaviour attached to a game object. The engine calls, in this order:
// Awake (at creation if the object is active in the hierarchy, else at its first activation),
// OnEnable, Start (once, before the first Update), Update and LateUpdate every frame while enabled
// and active, OnDisable, and OnDestroy (once, for components that had their Awake).
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    const TypeInfo* typeInfo() const { return typeInfo_; }

    // Called on a copy made from content (a prefab, a scene, a live object) once the fields of
    // every copy in its tree are set, before it first wakes: room the component will need is made
    // here, so that its first activation in the middle of play allocates nothing.
    virtual void OnCopied() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines run until they finish, are stopped, or this component's object is destroyed or
    // deactivated. The routine runs synchronously up to its first wait before this returns.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Calls `fn` after `delay` seconds of game time, keyed by `name` for CancelInvoke/IsInvoking.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Lifecycle bookkeeping, owned by World.
    struct LifeState {
        bool awoken = false;
        bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
        bool started = false;
        bool destroyed = false;  // OnDestroy ran
        bool pendingDestroy = false;
        int32_t updateSlot = -1;
        int32_t lateSlot = -1;
        int32_t startSlot = -1;
    };
    LifeState& life() { return life_; }
    uint32_t callbacks() const { return callbacks_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    uint32_t callbacks_ = kCallbackUpdate | kCallbackLateUpdate;
    bool enabled_ = true;
    LifeState life_;
};

// Works out at compile time which of the per-frame callbacks T overrides. A callback declared
// private or protected in T cannot be inspected and is counted as overridden.
template <class T>
constexpr uint32_t ComponentCallbacksOf() {
    uint32_t mask = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            mask |= kCallbackUpdate;
    } else {
        mask |= kCallbackUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            mask |= kCallbackLateUpdate;
    } else {
        mask |= kCallbackLateUpdate;
    }
    return mask;
}

}  // namespace ec
