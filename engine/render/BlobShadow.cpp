/*
 * Keeps the list of enabled blob shadows that the renderer walks for each camera. Components add
 * and remove themselves as they are enabled and disabled.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(BlobShadow, "BlobShadow") {
    type.Field("radius", &BlobShadow::radius);
    type.Field("opacity", &BlobShadow::opacity);
    type.Field("groundHeight", &BlobShadow::groundHeight);
    type.Field("fadeHeight", &BlobShadow::fadeHeight);
}

namespace {
std::vector<BlobShadow*>& List() {
    static std::vector<BlobShadow*> list;
    return list;
}
}  // namespace

const std::vector<BlobShadow*>& BlobShadow::EnabledShadows() { return List(); }

void BlobShadow::OnEnable() {
    // The search keeps a repeated enable from listing, and so drawing, a shadow twice.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void BlobShadow::OnDisable() { std::erase(List(), this); }

}  // namespace ec
