#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"

namespace ec {

// Owns every live game object and drives their lifecycle: activation, the start/update/late-update
// lists, deferred destruction, routines and scenes. Objects are kept in creation order, which is
// also the order FindObjectsOfType reports them in and the order components are updated in.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Destroys every object now (OnDisable/OnDestroy run), newest roots first.
    void Shutdown();

    // The world game code talks to through the free functions below (set by the Engine).
    static World* Current();
    static void SetCurrent(World* world);

    // A new active object at the root of the active scene.
    GameObject* CreateGameObject(std::string name = "GameObject");
    // For loaders: the object gets no lifecycle calls until FinishConstruction on its root.
    GameObject* CreateUnderConstruction(std::string name);
    void FinishConstruction(GameObject& root);

    // Deferred to the end of the frame (or `delay` seconds of game time later). Destroying a game
    // object destroys its children; destroying a component removes it from its object.
    void Destroy(Object* object, float delay = 0.f);
    // Immediate destruction, for scene unloading and shutdown.
    void DestroyNow(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_) {
            if (!go->IsAlive() || go->constructing_) continue;
            if (!includeInactive && !go->activeInHierarchy()) continue;
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->life().pendingDestroy)
                    out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_) {
            if (!go->IsAlive() || go->constructing_) continue;
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // First active object with this name.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }

    // Frame phases, called by the frame loop in its fixed order. A component whose object (or an
    // ancestor), or which itself, is marked for destruction gets no Start, Update or LateUpdate
    // any more; its OnDisable and OnDestroy still run when the destruction happens.
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroys();

    // Hooks from GameObject, Component and Transform.
    void RefreshActive(GameObject& object);
    void RefreshEnabled(Component& component);
    void OnComponentAdded(Component& component);
    void OnReparented(GameObject& object);
    void PurgeDestroyed();

    bool MarkedForDestroy(const Component& component) const;

private:
    void UpdateActiveState(GameObject& go, bool parentActive);
    void Activate(GameObject& root);
    void MarkActive(GameObject& go, std::vector<Ref<GameObject>>& order);
    void Deactivate(GameObject& go);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyComponentNow(Component& c);
    void SetSceneRecursive(GameObject& go, Scene* scene);
    // Whether it was on the list.
    static bool RemoveFromList(std::vector<Component*>& list, int32_t& slot);
    static void AddToList(std::vector<Component*>& list, int32_t& slot, Component* c);
    void CompactLists();

    struct DelayedDestroy {
        Object* target;
        std::shared_ptr<const Liveness> life;
        double at;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> startList_, updateList_, lateList_;
    bool listsHaveHoles_ = false;
    int iterating_ = 0;
    std::vector<std::pair<Object*, std::shared_ptr<const Liveness>>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool needsPurge_ = false;
    std::deque<std::vector<Ref<GameObject>>> activationOrders_;  // by nesting depth
    size_t activationDepth_ = 0;
    std::deque<std::vector<Transform*>> deactivationChildren_;  // by depth in the tree
    size_t deactivationDepth_ = 0;
    RoutineScheduler routines_;
    SceneManager scenes_;
};

// Shorthands on the current world, for game code.
void Destroy(Object* object, float delay = 0.f);
void DontDestroyOnLoad(GameObject& object);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    World* w = World::Current();
    return w ? w->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    World* w = World::Current();
    return w ? w->FindObjectOfType<T>(includeInactive) : nullptr;
}

}  // namespace ec
