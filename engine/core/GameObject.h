#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace ec {

class World;
class Scene;

// A named node of the scene: a transform, a tag, an active flag and a list of components.
//
// Live objects belong to a World and are created through it (World::CreateGameObject, Instantiate,
// scene loads). Template objects belong to a prefab or scene asset: they are never active, get no
// lifecycle calls and only serve as the source of copies.
class GameObject final : public Object {
public:
    GameObject(std::string name, World* world, bool isTemplate);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    World* world() const { return world_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return isTemplate_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Room for `count` children in all, set aside before objects are re-parented under this one in
    // a steady frame (debris joining a level), so that the move allocates nothing then.
    void ReserveChildren(int count);

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        raw->callbacks_ = ComponentCallbacksOf<T>();
        Attach(std::move(owned), nullptr);
        return raw;
    }

    // Whether `c` is of exactly type T. The game is one linked image (no plug-in libraries), so
    // each type has one type_info object and comparing addresses is exact; std::type_info's
    // operator== would compare the names with strcmp for every component that is not a T.
    template <class T>
    static bool IsExactly(const Component& c) {
        return &typeid(c) == &typeid(T);
    }

    // `c` as a T, or null. A final type is matched by its exact type; for any other component
    // type, whether a dynamic type is a T is found by a cast once and remembered (a type's bases
    // never change): a failing dynamic_cast searches the whole hierarchy and compares names.
    template <class T>
    static T* As(Component& c) {
        if constexpr (std::is_final_v<T>) {
            return IsExactly<T>(c) ? static_cast<T*>(&c) : nullptr;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            struct Seen {
                const std::type_info* type = nullptr;
                bool is = false;
            };
            thread_local std::array<Seen, 16> seen{};
            thread_local size_t next = 0;
            const std::type_info* type = &typeid(c);
            for (const Seen& s : seen)
                if (s.type == type) return s.is ? static_cast<T*>(&c) : nullptr;
            T* t = dynamic_cast<T*>(&c);
            seen[next++ % seen.size()] = {type, t != nullptr};
            return t;
        } else {
            return dynamic_cast<T*>(&c);  // an interface beside Component
        }
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = As<T>(*c); t && !c->life_.pendingDestroy) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = As<T>(*c); t && !c->life_.pendingDestroy) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first in sibling order. Inactive objects are
    // skipped unless asked for (this object itself too).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls f(T&) for what GetComponentsInChildren would return, in the same order, without
    // building the list (for per-frame paths). f must not add or remove objects or components.
    template <class T, class F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (T* t = As<T>(*c); t && !c->life_.pendingDestroy) f(*t);
        for (Transform* child : transform_->children())
            child->gameObject().ForEachComponentInChildren<T>(f, includeInactive);
    }

    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (T* t = As<T>(*c); t && !c->life_.pendingDestroy) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    // Adds a component made from a registered type's description (see
    // engine/reflect/ComponentFactory.h).
    friend Component* AddComponent(GameObject& go, const TypeInfo& type);
    Component* Attach(std::unique_ptr<Component> component, uint32_t callbacks,
                      const TypeInfo& type);
    void Attach(std::unique_ptr<Component> component, const TypeInfo* type);

    std::string tag_ = "Untagged";
    World* world_;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool isTemplate_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // being built by a loader: no lifecycle calls yet
    bool pendingDestroy_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace ec
