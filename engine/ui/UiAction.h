#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/PointerEvents.h"

namespace ec {

// Component methods that content may bind to UI events (a button's click, an event trigger's
// entry), registered once per method from the component's source file:
//   static const bool kActions = ec::UiActions::Register(&DialogBackground::OnBackgroundClicked,
//                                                        "OnBackgroundClicked");
// A method takes nothing or the pointer event.
class UiActions {
public:
    using Invoker = std::function<void(Component&, PointerEventData*)>;

    template <class T>
    static bool Register(void (T::*method)(), std::string name) {
        return Add(typeid(T), std::move(name), [method](Component& c, PointerEventData*) {
            if (auto* t = dynamic_cast<T*>(&c)) (t->*method)();
        });
    }
    template <class T>
    static bool Register(void (T::*method)(PointerEventData&), std::string name) {
        return Add(typeid(T), std::move(name), [method](Component& c, PointerEventData* d) {
            PointerEventData empty;
            if (auto* t = dynamic_cast<T*>(&c)) (t->*method)(d ? *d : empty);
        });
    }

    // The method registered for the type named `component` or one of its registered bases.
    static const Invoker* Find(std::string_view component, std::string_view method);

private:
    static bool Add(std::type_index type, std::string name, Invoker invoker);
};

// One bound call in content: {"target": "Path/To/Object", "component": "Type", "method": "Name"}.
// The target is an object of the same prefab or scene (so copies call their own objects).
struct UiCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;

    // Calls the method on the target's component of that type; nothing when the target is gone.
    void Invoke(PointerEventData* data) const;
};

template <>
struct Codec<UiCall> {
    static void Read(const nlohmann::json& j, UiCall& v, ReadContext& c);
    static void Write(nlohmann::json& j, const UiCall& v, WriteContext& c);
    static void Copy(UiCall& d, const UiCall& s, CloneContext& c);
};

}  // namespace ec
