#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CashPopup;
class Egg;
namespace ec {
class Collider;
}

// Knocks carried eggs off the train: the egg that touches it vanishes and every egg behind it is
// thrown off. The money of the touching eggs is summed in one pop-up while hits keep coming.
class Obstacle final : public ec::Component {
public:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(ec::Collider& other) override;

private:
    // Opens the loss pop-up of a burst of hits, or adds to it.
    void DisplayCashEarnedText(const Egg& egg);

    ec::Ref<CashPopup> cashPopup;
    bool eggsGoingThrough = false;
    float timePassed = 0.f;
    float timeToDespawnCashEarnedText = 3.f;
};
