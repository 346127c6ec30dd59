#pragma once

#include "engine/content/TemplateTree.h"
#include "engine/core/Asset.h"

namespace ec {

// An object template: one root object with its components and children, copied by Instantiate.
class Prefab final : public Asset {
public:
    TemplateTree& tree() { return tree_; }
    const TemplateTree& tree() const { return tree_; }
    GameObject* root() const { return tree_.roots().empty() ? nullptr : tree_.roots()[0]; }

private:
    TemplateTree tree_;
};

}  // namespace ec
