/*
 * Owns template objects, keeps the parentless ones in a separate root list, and translates between
 * objects and slash-separated paths. Resolve and PathOf both depend on the number of roots, so a
 * path written while there is one root may not resolve after a second is added.
 */
#include "engine/content/TemplateTree.h"

namespace ec {

TemplateTree::~TemplateTree() {
    // Everything is marked dead before the member vector frees the first object.
    for (auto& go : objects_) {
        for (auto& c : go->components()) static_cast<Object&>(*c).MarkDead();
        static_cast<Object&>(*go).MarkDead();
    }
}

GameObject* TemplateTree::Create(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(name, nullptr, true));
    GameObject* go = objects_.back().get();
    if (parent)
        go->transform().SetParent(&parent->transform(), false);
    else
        roots_.push_back(go);
    return go;
}

GameObject* TemplateTree::Resolve(std::string_view path) const {
    if (roots_.empty()) return nullptr;
    if (roots_.size() == 1) {
        if (path.empty() || path == ".") return roots_[0];
        Transform* t = roots_[0]->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        // With roots A and B, "B/x/y" selects B and looks up "x/y" below it. The first root with a
        // matching name decides, even if the rest is not found there.
        Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    return nullptr;
}

std::string TemplateTree::PathOf(const GameObject& object) const {
    std::string path;
    const Transform* t = &object.transform();
    const bool single = roots_.size() == 1;
    while (t) {
        const bool isRoot = !t->parent();
        // A lone root's name is left out: Hand under Arm gives "Arm/Hand", and the root itself
        // gives ".".
        if (isRoot && single) break;
        path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
        t = t->parent();
    }
    if (single) return path.empty() ? "." : path;
    return path;
}

}  // namespace ec
