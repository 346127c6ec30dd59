/*
 * Rebuilds a prefab's tree on access when it is missing; only a prefab with a builder drops it.
 */
#include "engine/content/Prefab.h"

#include <utility>

namespace ec {

void Prefab::KeepAsText(Builder builder) {
    builder_ = std::move(builder);
}

void Prefab::DropTree() const {
    if (builder_) tree_.reset();
}

TemplateTree& Prefab::Built() const {
    if (!tree_) {
        tree_ = std::make_unique<TemplateTree>();
        builder_(*tree_);
    }
    return *tree_;
}

}  // namespace ec
