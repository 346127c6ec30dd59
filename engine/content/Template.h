#pragma once

#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/reflect/Codec.h"

namespace ec {

// A reference to a prefab whose root carries a component of type T (GameObject: any prefab).
// Content names the prefab; loading checks that its root has a T.
template <class T>
class Template {
public:
    Template() = default;
    explicit Template(Prefab* prefab) : prefab_(prefab) {}

    Prefab* prefab() const { return prefab_; }
    explicit operator bool() const { return prefab_ && prefab_->IsAlive() && prefab_->root(); }

    // The template's own T, for reading its authored values; never modify it.
    T* Get() const {
        if (!*this) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return prefab_->root();
        else
            return prefab_->root()->template GetComponent<T>();
    }

    T* Instantiate(Transform* parent = nullptr) const {
        if (!*this) return nullptr;
        return Resolve(ec::Instantiate(*prefab_, parent));
    }
    T* Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr) const {
        if (!*this) return nullptr;
        return Resolve(ec::Instantiate(*prefab_, position, rotation, parent));
    }

    friend bool operator==(const Template& a, const Template& b) { return a.prefab_ == b.prefab_; }

private:
    static T* Resolve(GameObject* go) {
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return go;
        else
            return go->GetComponent<T>();
    }
    Prefab* prefab_ = nullptr;
};

template <class T>
struct Codec<Template<T>> {
    static void Read(const nlohmann::json& j, Template<T>& v, ReadContext& c) {
        v = Template<T>();
        if (js::IsNull(j)) return;
        if (!js::IsString(j)) return c.Error("expected a prefab name or null, got " + JsonKindName(j));
        const auto name = js::GetString(j);
        Prefab* prefab = nullptr;
        if (c.findAssets)
            for (Asset* a : c.findAssets(name))
                if ((prefab = dynamic_cast<Prefab*>(a))) break;
        if (!prefab) return c.Error("unknown prefab '" + name + "'");
        v = Template<T>(prefab);
        if constexpr (!std::is_same_v<T, GameObject>) {
            // The prefab may not be built yet; check its root once everything is.
            if (c.deferred) {
                c.deferred->push_back([prefab, name, ctx = c]() mutable {
                    if (!prefab->root() || !prefab->root()->template GetComponent<T>())
                        ctx.Error("prefab '" + name + "' has no root component of the field's type");
                });
            }
        }
    }
    static void Write(nlohmann::json& j, const Template<T>& v, WriteContext&) {
        if (v.prefab())
            js::Set(j, v.prefab()->name());
        else
            js::SetNull(j);
    }
    static void Copy(Template<T>& d, const Template<T>& s, CloneContext&) { d = s; }
};

}  // namespace ec
