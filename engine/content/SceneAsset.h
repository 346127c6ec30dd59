#pragma once

#include "engine/content/TemplateTree.h"
#include "engine/core/Asset.h"

namespace ec {

// A scene: root objects copied into the world when the scene loads.
class SceneAsset final : public Asset {
public:
    TemplateTree& tree() { return tree_; }
    const TemplateTree& tree() const { return tree_; }

private:
    TemplateTree tree_;
};

}  // namespace ec
