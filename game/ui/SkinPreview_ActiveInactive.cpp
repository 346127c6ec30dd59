/*
 * Keeps one child model active to match the selected skin, by listening to the collection's change
 * event from Awake until OnDestroy.
 */
#include "game/ui/SkinPreview_ActiveInactive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(SkinPreview_ActiveInactive, "SkinPreview_ActiveInactive") {
    type.Field("skinType", &SkinPreview_ActiveInactive::skinType);
}

void SkinPreview_ActiveInactive::Awake() {
    skin_ = &Storage::FindSkinByType(skinType);
    skin_->OnSelectedSkinChanged.Remove(this, &SkinPreview_ActiveInactive::RefreshSkin);
    skin_->OnSelectedSkinChanged.Add(this, &SkinPreview_ActiveInactive::RefreshSkin);
}

// The event reports only later changes, so the current selection is applied here once.
void SkinPreview_ActiveInactive::Start() {
    RefreshSkin();
}

void SkinPreview_ActiveInactive::OnDestroy() {
    // The collection outlives this object, so a subscription left behind would call a destroyed
    // one.
    if (skin_) skin_->OnSelectedSkinChanged.Remove(this, &SkinPreview_ActiveInactive::RefreshSkin);
}

void SkinPreview_ActiveInactive::RefreshSkin() {
    if (skin_) Select(skin_->Selected());
}

void SkinPreview_ActiveInactive::Select(int32_t index) {
    ec::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(i == index);
}
