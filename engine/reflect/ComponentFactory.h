#pragma once

namespace ec {

class Component;
class GameObject;
struct TypeInfo;

// Adds a component of a registered type to `go` (what content loading uses), with the callbacks
// its registration recorded. Null when the type has no factory (not a component, or abstract).
Component* AddComponent(GameObject& go, const TypeInfo& type);

}  // namespace ec
