#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

class Dragon;

// A bar over a dragon showing its hit points, turned to the main camera every frame. Hidden
// when created; nothing in a run shows it yet.
class HealthBar final : public ec::Component {
public:
    ec::Ref<Dragon> dragon;
    ec::Ref<ec::Image> Foreground;         // the fill
    ec::Ref<ec::CanvasGroup> canvasGroup;  // on its own object

    void Awake() override;
    void Update() override;

    void Show();
    void Hide();
    void OnBattleStart();
    // Fills to the dragon's share of hit points; an empty bar is hidden.
    void OnHealthChanged();

private:
    void SetAlpha(float alpha);
};
