#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Contexts.h"

namespace ec {

class World;

// Copies the trees rooted at `sources` with `make` creating each copy (a template tree or a world
// under construction). Components are copied through their registered fields; references that
// point inside the copied trees are remapped to the copies, the rest are kept. Returns the copies
// of the roots, in order.
std::vector<GameObject*> CloneTrees(const std::vector<const GameObject*>& sources,
                                    const std::function<GameObject*(const std::string& name, GameObject* parent)>& make,
                                    CloneContext& ctx);

// Copies `original` (a template or a live object) into the current world. Without a parent the
// copy takes the original's world placement; with one it keeps the original's local values unless
// `worldPositionStays`. Awake/OnEnable of the copy run before this returns.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

// The same, returning the copy's counterpart of a component of the original.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(component.gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
template <class T>
T* Instantiate(const T& component, const glm::vec3& position, const glm::quat& rotation,
               Transform* parent = nullptr) {
    GameObject* copy = Instantiate(component.gameObject(), position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// The general form the others use.
GameObject* InstantiateInto(World& world, const GameObject& original, Transform* parent,
                            bool worldPositionStays, const glm::vec3* position, const glm::quat* rotation);

}  // namespace ec
