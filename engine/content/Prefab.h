#pragma once

#include <functional>
#include <memory>

#include "engine/content/TemplateTree.h"
#include "engine/core/Asset.h"

namespace ec {

// An object template: one root object with its components and children, copied by Instantiate.
//
// A large template that is copied now and then (a level) may be kept as the text of its file
// instead: its tree is then built when it is asked for and dropped again once it has been copied,
// so only the copy in play takes memory. Its objects are valid until the next Instantiate of it.
class Prefab final : public Asset {
public:
    using Builder = std::function<void(TemplateTree&)>;

    Prefab() : tree_(std::make_unique<TemplateTree>()) {}

    TemplateTree& tree() { return Built(); }
    const TemplateTree& tree() const { return Built(); }
    GameObject* root() const {
        const TemplateTree& t = Built();
        return t.roots().empty() ? nullptr : t.roots()[0];
    }

    // From now on the tree can be dropped and is built by `builder` when it is needed again.
    void KeepAsText(Builder builder);
    bool keptAsText() const { return static_cast<bool>(builder_); }
    bool treeBuilt() const { return tree_ != nullptr; }
    // Drops the tree of a template kept as text; nothing happens to any other.
    void DropTree() const;

private:
    TemplateTree& Built() const;

    mutable std::unique_ptr<TemplateTree> tree_;
    Builder builder_;
};

}  // namespace ec
