#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ComponentSingleton.h"

// A full-screen overlay that fades in over everything while something is rebuilt and fades out
// afterwards. While it fades in it already blocks touches; it becomes interactable only once it is
// fully shown. A Hide during a Show fade (or the reverse) stops that fade, whose completion step
// then never runs, and continues from the opacity reached.
template <class T>
class FadeOverlay : public ComponentSingleton<T> {
public:
    ec::Ref<ec::CanvasGroup> canvasGroup;

    static constexpr float kShowTime = 0.3f;
    static constexpr float kHideTime = 0.15f;

    void Show() {
        ec::GameObject& gob = this->gameObject();
        gob.SetActive(true);
        gob.transform().SetAsLastSibling();
        ec::CanvasGroup* group = canvasGroup.get();
        if (!group) return;
        ec::Tweens::Kill(group);
        group->blocksRaycasts = true;
        ec::Tweens::To(*group, &ec::CanvasGroup::GetAlpha, &ec::CanvasGroup::SetAlpha, 1.f,
                       kShowTime)
            .OnComplete([group] { group->interactable = true; });
    }

    void Hide() {
        ec::CanvasGroup* group = canvasGroup.get();
        if (!group) {
            this->gameObject().SetActive(false);
            return;
        }
        ec::Tweens::Kill(group);
        group->interactable = false;
        ec::GameObject* gob = &this->gameObject();
        ec::Tweens::To(*group, &ec::CanvasGroup::GetAlpha, &ec::CanvasGroup::SetAlpha, 0.f,
                       kHideTime)
            .OnComplete([group, gob] {
                group->blocksRaycasts = false;
                gob->SetActive(false);
            });
    }

    void ShowImmediately() {
        this->gameObject().SetActive(true);
        ec::CanvasGroup* group = canvasGroup.get();
        if (!group) return;
        ec::Tweens::Kill(group);
        group->blocksRaycasts = true;
        group->alpha = 1.f;
        group->interactable = true;
    }
};
