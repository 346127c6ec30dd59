/*
 * Builds a game object around its own transform, then takes in later components through Attach,
 * which links, types and stores each one before telling the world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/TypeLookup.h"
#include "engine/core/World.h"

namespace ec {

GameObject::GameObject(std::string name, World* world, bool isTemplate)
    : world_(world), isTemplate_(isTemplate) {
    SetName(std::move(name));
    auto t = std::unique_ptr<Transform>(new Transform());
    // A component's mask starts with both per-frame callbacks set; the transform wants neither.
    t->callbacks_ = 0;
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (world_) world_->RefreshActive(*this);
}

void GameObject::ReserveChildren(int count) {
    // A negative count cast to size_t would become an enormous reservation.
    if (count > 0) transform_->children_.reserve(static_cast<size_t>(count));
}

Component* GameObject::Attach(std::unique_ptr<Component> component, uint32_t callbacks,
                              const TypeInfo& type) {
    Component* raw = component.get();
    // Must precede the other Attach, which ends by notifying the world.
    raw->callbacks_ = callbacks;
    Attach(std::move(component), &type);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo* type) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    // AddComponent<T> passes null, so the type is found from the object's dynamic type.
    if (!type) type = TypeLookup::Find(typeid(*raw));
    raw->typeInfo_ = type;
    components_.push_back(std::move(component));
    if (world_) world_->OnComponentAdded(*raw);
}

}  // namespace ec
