/*
 * Turns a type record into a live component: its factory makes one and Attach puts it on the
 * object.
 */
#include "engine/reflect/ComponentFactory.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace ec {

Component* AddComponent(GameObject& go, const TypeInfo& type) {
    if (!type.createComponent) return nullptr;
    return go.Attach(type.createComponent(), type.callbacks, type);
}

}  // namespace ec
