#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"

namespace ec {

// Draws a mesh with a material at its object's transform. The shared material is the content
// asset: changing it changes every renderer that uses it. `material()` gives this renderer a copy
// of its own; a property block overrides single properties ("_Color"/"_BaseColor") for this
// renderer only, without copying anything.
//
// Enabled renderers are kept in one flat list that the renderer walks each frame; nothing here
// needs a GL context, so headless runs use renderers like any other component.
class MeshRenderer : public Component {
public:
    Material* sharedMaterial = nullptr;
    Mesh* mesh = nullptr;                            // a mesh asset, else `shape`
    PrimitiveShape shape = PrimitiveShape::None;

    // The mesh drawn: the asset, else the built-in mesh of `shape`, else null.
    Mesh* ResolvedMesh() const;

    // This renderer's own material, copied from the shared one on first use.
    Material* material();
    bool hasInstanceMaterial() const { return instance_ != nullptr; }
    // What is drawn: the instance material if there is one, else the shared material.
    const Material* drawnMaterial() const { return instance_ ? instance_.get() : sharedMaterial; }

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    // The colour the renderer draws with: the block's tint over the material colour.
    Color DrawColor() const;

    static const std::vector<MeshRenderer*>& EnabledRenderers();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<Material> instance_;
    MaterialPropertyBlock block_;
    int32_t listSlot_ = -1;
};

// Skinned meshes are posed by the animator through child transforms; here they draw like any
// other mesh renderer.
class SkinnedMeshRenderer final : public MeshRenderer {};

}  // namespace ec
