/*
 * Keeps the list of enabled mesh renderers and works out which mesh, material and colour each one
 * draws with. Enabling appends the renderer to a shared static list and records its slot;
 * disabling uses that slot to leave without a search, so the list's order changes as renderers
 * come and go. The queries start from the content fields, and a private material or property block
 * takes over where one is set.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(MeshRenderer, "MeshRenderer") {
    type.Field("material", &MeshRenderer::sharedMaterial);
    type.Field("mesh", &MeshRenderer::mesh);
    type.Field("shape", &MeshRenderer::shape);
}

EC_COMPONENT(SkinnedMeshRenderer, "SkinnedMeshRenderer") {
    type.Inherits<MeshRenderer>();
}

namespace {
std::vector<MeshRenderer*>& List() {
    // Room for every renderer of a crowded level up front: showing a part (an egg's wings, a
    // pooled pop-up) mid-run must not grow the list.
    static std::vector<MeshRenderer*> list = [] {
        std::vector<MeshRenderer*> l;
        l.reserve(8192);
        return l;
    }();
    return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::EnabledRenderers() {
    return List();
}

void MeshRenderer::OnEnable() {
    if (listSlot_ >= 0) return;
    listSlot_ = static_cast<int32_t>(List().size());
    List().push_back(this);
}

void MeshRenderer::OnDisable() {
    if (listSlot_ < 0) return;
    auto& list = List();
    // Swap-remove; the moved renderer learns its new slot.
    MeshRenderer* last = list.back();
    list[static_cast<size_t>(listSlot_)] = last;
    last->listSlot_ = listSlot_;
    list.pop_back();
    // Cleared last, because when this renderer is itself the final entry the swap above writes its
    // old slot back.
    listSlot_ = -1;
}

// A mesh asset that fails to build gives null; it does not fall back to `shape`.
Mesh* MeshRenderer::ResolvedMesh() const {
    if (mesh) {
        std::string ignored;
        if (mesh->EnsureBuilt(ignored)) return mesh;
        return nullptr;
    }
    return Mesh::Builtin(shape);
}

Material* MeshRenderer::material() {
    if (!instance_) {
        instance_ = std::make_unique<Material>();
        // A snapshot: later edits to the shared material do not reach the instance.
        if (sharedMaterial) {
            instance_->color = sharedMaterial->color;
            instance_->mainTexture = sharedMaterial->mainTexture;
            instance_->transparent = sharedMaterial->transparent;
            instance_->specular = sharedMaterial->specular;
            instance_->unlit = sharedMaterial->unlit;
            instance_->SetName(sharedMaterial->name() + " (Instance)");
        }
    }
    return instance_.get();
}

Color MeshRenderer::DrawColor() const {
    Color tint;
    if (block_.Tint(tint)) return tint;
    const Material* m = drawnMaterial();
    return m ? m->color : Color::white();
}

}  // namespace ec
