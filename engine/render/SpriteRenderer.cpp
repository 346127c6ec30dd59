/*
 * Registers the sprite component's fields and keeps one process-wide list of the enabled ones,
 * which OnEnable joins, OnDisable leaves and EnabledSprites exposes.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"

namespace ec {

EC_COMPONENT(SpriteRenderer, "SpriteRenderer") {
    type.Field("sprite", &SpriteRenderer::sprite);
    type.Field("color", &SpriteRenderer::color);
    type.Field("size", &SpriteRenderer::size);
    type.Field("fillAmount", &SpriteRenderer::fillAmount);
    type.Field("faceCamera", &SpriteRenderer::faceCamera);
    type.Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

namespace {
// The static is built on the first call, so the list exists however early it is asked for.
std::vector<SpriteRenderer*>& List() {
    static std::vector<SpriteRenderer*> list;
    return list;
}
}  // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::EnabledSprites() { return List(); }

void SpriteRenderer::OnEnable() {
    // The search keeps a repeated enable from listing the sprite twice.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void SpriteRenderer::OnDisable() { std::erase(List(), this); }

}  // namespace ec
