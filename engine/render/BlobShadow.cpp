/*
 * Registers the shadow's fields and keeps the list of enabled shadows, where each entry remembers
 * its own index so that disabling needs no search.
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

const std::vector<BlobShadow*>& BlobShadow::EnabledShadows() {
    return List();
}

void BlobShadow::OnEnable() {
    // A repeated enable must not add a second entry.
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(List().size());
    List().push_back(this);
}

void BlobShadow::OnDisable() {
    if (listIndex_ < 0) return;
    std::vector<BlobShadow*>& list = List();
    BlobShadow* last = list.back();
    list[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    list.pop_back();
    // Must come last: when this shadow is itself the last entry, the line above the pop has just
    // rewritten its index.
    listIndex_ = -1;
}

}  // namespace ec
