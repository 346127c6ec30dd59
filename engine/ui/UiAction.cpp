/*
 * Keeps one table from component type and method name to a callable, and reads, writes, copies and
 * runs the calls that content binds to UI events. Registration fills the table; reading a call
 * checks its names against it, and invoking looks the same names up again. A call therefore holds
 * just its target and two strings.
 */
#include "engine/ui/UiAction.h"

#include <map>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ec {

namespace {
using Key = std::pair<std::type_index, std::string>;
using KeyView = std::pair<std::type_index, std::string_view>;
// Orders keys by type, then name; a press looks its action up by a view of the name, with no
// string made for it.
struct KeyLess {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.first, k.second}; }
    static KeyView View(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return View(a) < View(b);
    }
};
// A local static is built on first use, so Add can run from another source file's static
// initialiser, whatever order the files are initialised in.
std::map<Key, UiActions::Invoker, KeyLess>& Registry() {
    static std::map<Key, UiActions::Invoker, KeyLess> registry;
    return registry;
}
}  // namespace

// A second registration under the same type and name replaces the first. The constant true lets a
// static bool be initialised with the call.
bool UiActions::Add(std::type_index type, std::string name, Invoker invoker) {
    Registry()[Key{type, std::move(name)}] = std::move(invoker);
    return true;
}

// Climbs from the named type through its bases, so a method registered on the derived type wins
// over the base's. An unknown type gives null, as an unknown method does. The pointer survives
// later registrations, since map nodes do not move.
const UiActions::Invoker* UiActions::Find(std::string_view component, std::string_view method) {
    for (const TypeInfo* info = TypeRegistry::Find(component); info; info = info->base()) {
        auto it = Registry().find(KeyView{info->type, method});
        if (it != Registry().end()) return &it->second;
    }
    return nullptr;
}

void UiCall::Invoke(PointerEventData* data) const {
    GameObject* go = target.get();
    if (!go) return;
    const UiActions::Invoker* invoker = UiActions::Find(component, method);
    const TypeInfo* type = TypeRegistry::Find(component);
    if (!invoker || !type) {
        Log::Error("UI action " + component + "." + method + " is not registered");
        return;
    }
    // The first live match alone gets the call. Returning straight after it means the list is not
    // walked further once the method may have changed it.
    for (auto& c : go->components()) {
        if (c->typeInfo() && c->typeInfo()->IsA(*type) && !c->life().pendingDestroy) {
            (*invoker)(*c, data);
            return;
        }
    }
}

void Codec<UiCall>::Read(const nlohmann::json& j, UiCall& v, ReadContext& c) {
    if (!j.is_object())
        return c.Error("expected {\"target\", \"component\", \"method\"}, got " + JsonKindName(j));
    for (const char* key : {"target", "component", "method"})
        if (!j.contains(key)) return c.Error(std::string("missing \"") + key + "\"");
    {
        PointerScope scope(c, "target");
        Codec<Ref<GameObject>>::Read(j["target"], v.target, c);
    }
    PointerScope scope(c, "method");
    if (!j["component"].is_string() || !j["method"].is_string())
        return c.Error("component and method must be strings");
    v.component = j["component"].get<std::string>();
    v.method = j["method"].get<std::string>();
    // Checked before the method because Find gives null for both mistakes, and each deserves its
    // own message.
    if (!TypeRegistry::Find(v.component))
        return c.Error("unknown component type '" + v.component + "'");
    if (!UiActions::Find(v.component, v.method))
        return c.Error("'" + v.method + "' is not a UI action of " + v.component);
    // The target's components may not all be read yet: check once the file is built.
    if (GameObject* go = v.target.get(); go && c.deferred) {
        // The check runs after this function has returned, so it holds its own copy of the
        // context. The object is held by plain pointer and must still exist when the deferred
        // checks run.
        ReadContext where = c;
        const std::string component = v.component;
        c.deferred->push_back([where, go, component]() mutable {
            const TypeInfo* type = TypeRegistry::Find(component);
            for (auto& comp : go->components())
                if (comp->typeInfo() && type && comp->typeInfo()->IsA(*type)) return;
            where.Error("object '" + go->name() + "' has no " + component);
        });
    }
}

void Codec<UiCall>::Write(nlohmann::json& j, const UiCall& v, WriteContext& c) {
    j = nlohmann::json::object();
    Codec<Ref<GameObject>>::Write(j["target"], v.target, c);
    j["component"] = v.component;
    j["method"] = v.method;
}

void Codec<UiCall>::Copy(UiCall& d, const UiCall& s, CloneContext& c) {
    Codec<Ref<GameObject>>::Copy(d.target, s.target, c);
    d.component = s.component;
    d.method = s.method;
}

}  // namespace ec
