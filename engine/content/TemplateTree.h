#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace ec {

// The template objects of a prefab or scene asset. They are never active and never updated; they
// are only read and copied.
class TemplateTree {
public:
    TemplateTree() = default;
    ~TemplateTree();
    TemplateTree(const TemplateTree&) = delete;
    TemplateTree& operator=(const TemplateTree&) = delete;

    GameObject* Create(const std::string& name, GameObject* parent);
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t size() const { return objects_.size(); }
    // The object at a path: in a one-root tree relative to the root ("." is the root), otherwise
    // starting with a root's name.
    GameObject* Resolve(std::string_view path) const;
    // The inverse of Resolve, for writing references back.
    std::string PathOf(const GameObject& object) const;

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

}  // namespace ec
