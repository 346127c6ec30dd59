/*
 * Copies object trees in two passes. The first creates every object and component and records
 * source-to-copy pairs in the context's map; the second fills in component fields through that map
 * and then calls OnCopied. The Instantiate overloads lead to InstantiateInto, which names and
 * places the copied root before FinishConstruction. Those taking a prefab also drop its tree
 * afterwards.
 */
#include "engine/content/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/ComponentFactory.h"
#include "engine/reflect/TypeRegistry.h"

namespace ec {

namespace {

struct Pair {
    const Component* src;
    Component* dst;
};

// Goes depth first, so a child's make call receives the parent copy that already exists; a root
// receives null. Component fields stay unset here and are queued in pairs.
GameObject* CopyNode(const GameObject& src, GameObject* parent,
                     const std::function<GameObject*(const std::string&, GameObject*)>& make,
                     CloneContext& ctx, std::vector<Pair>& pairs) {
    GameObject* dst = make(src.name(), parent);
    dst->SetTag(src.tag());
    dst->SetActive(src.activeSelf());
    Transform& dt = dst->transform();
    const Transform& st = src.transform();
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalRotation(st.localRotation());
    dt.SetLocalScale(st.localScale());
    ctx.map[&src] = dst;
    ctx.map[&st] = &dt;
    for (auto& c : src.components()) {
        // The transform came with the new object and its values are set above, so adding it again
        // would duplicate it. Dead components get no copy and no map entry.
        if (c.get() == &st || !c->IsAlive()) continue;
        const TypeInfo* type = c->typeInfo();
        if (!type || !type->createComponent) {
            Log::Error("Cannot copy a component of an unregistered type on '" + src.name() + "'");
            continue;
        }
        Component* copy = AddComponent(*dst, *type);
        copy->SetEnabled(c->enabled());
        ctx.map[c.get()] = copy;
        pairs.push_back({c.get(), copy});
    }
    for (Transform* child : st.children()) CopyNode(child->gameObject(), dst, make, ctx, pairs);
    return dst;
}

}  // namespace

std::vector<GameObject*> CloneTrees(
    const std::vector<const GameObject*>& sources,
    const std::function<GameObject*(const std::string&, GameObject*)>& make, CloneContext& ctx) {
    std::vector<Pair> pairs;
    std::vector<GameObject*> roots;
    for (const GameObject* src : sources)
        roots.push_back(CopyNode(*src, nullptr, make, ctx, pairs));
    // Fields last, once every copy exists, so references anywhere inside the trees remap.
    for (auto& p : pairs) CopyFields(*p.src->typeInfo(), *p.dst, *p.src, ctx);
    // A separate loop, so OnCopied runs when the fields of every copy are filled in, not just its
    // own.
    for (auto& p : pairs) p.dst->OnCopied();
    return roots;
}

GameObject* InstantiateInto(World& world, const GameObject& original, Transform* parent,
                            bool worldPositionStays, const glm::vec3* position,
                            const glm::quat* rotation) {
    CloneContext ctx;
    auto make = [&world](const std::string& name, GameObject* p) {
        GameObject* go = world.CreateUnderConstruction(name);
        if (p) go->transform().SetParent(&p->transform(), false);
        return go;
    };
    GameObject* copy = CloneTrees({&original}, make, ctx)[0];
    copy->SetName(original.name() + "(Clone)");
    Transform& t = copy->transform();
    // CopyNode took over local values, which lose the parent's share once the copy stands alone. A
    // child at local x 1 under an unrotated, unscaled parent at x 10 would land at 1 instead of
    // 11.
    if (original.transform().parent()) {
        // A copy of a nested live object starts where the original is in the world.
        t.SetLocalPosition(original.transform().position());
        t.SetLocalRotation(original.transform().rotation());
        t.SetLocalScale(original.transform().lossyScale());
    }
    if (parent) t.SetParent(parent, worldPositionStays);
    // Comes after parenting, so an explicit placement overrides what SetParent left. It applies
    // only when both pointers are given.
    if (position && rotation) t.SetPositionAndRotation(*position, *rotation);
    world.FinishConstruction(*copy);
    return copy;
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    World* w = World::Current();
    return w ? InstantiateInto(*w, original, parent, worldPositionStays, nullptr, nullptr)
             : nullptr;
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    World* w = World::Current();
    return w ? InstantiateInto(*w, original, parent, false, &position, &rotation) : nullptr;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    // The first root() call rebuilds a dropped tree and the second reuses it. The drop must wait
    // until copying has finished reading it.
    GameObject* copy = prefab.root() ? Instantiate(*prefab.root(), parent) : nullptr;
    prefab.DropTree();  // only a template kept as text: built again when needed
    return copy;
}

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    GameObject* copy =
        prefab.root() ? Instantiate(*prefab.root(), position, rotation, parent) : nullptr;
    prefab.DropTree();
    return copy;
}

}  // namespace ec
