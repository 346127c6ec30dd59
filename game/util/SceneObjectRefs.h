#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Showing and hiding optional scene objects set in content: a reference left empty (or whose
// object is gone) is simply skipped.
namespace SceneObjectRefs {

inline void SetActive(const ec::Ref<ec::GameObject>& go, bool on) {
    if (ec::GameObject* g = go.get()) g->SetActive(on);
}
inline void Show(const ec::Ref<ec::GameObject>& go) {
    SetActive(go, true);
}
inline void Hide(const ec::Ref<ec::GameObject>& go) {
    SetActive(go, false);
}
// Shown: set, and active itself (its parents may still hide it).
inline bool Shown(const ec::Ref<ec::GameObject>& go) {
    const ec::GameObject* g = go.get();
    return g && g->activeSelf();
}

}  // namespace SceneObjectRefs
