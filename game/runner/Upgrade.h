#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/runner/UpgradeType.h"

class CashPopup;
class Egg;
namespace ec {
class Collider;
}

// A gate on the track. Every carried egg that runs into it gets the gate's upgrade (when the egg
// takes it, the egg's level rises and the gate pays), or is sold, or, at a healthy gate, may
// break. Two gates that reference each other are a choice: an egg is handled by the one it enters
// first. The money paid is summed in one pop-up per gate, the money lost in a second one.
// Whether a pooled cash pop-up is still handed out (not back in the pool).
bool CashPopupStillOut(const CashPopup* popup);

class Upgrade final : public ec::Component {
public:
    UpgradeType upgradeType = UpgradeType::Wings;
    int32_t poolUpgradeIndex = 0;               // elemental given by a Pool gate
    int32_t EggStandIndex = 0;                  // stand given by a Stand gate
    int32_t upgradeWorth = 0;                   // money per egg
    ec::Ref<ec::Transform> SliderEndTransform;  // where sold and broken eggs are sent
    ec::Ref<ec::GameObject> additionObject;     // the gate's display model
    int32_t eggSkinIndex = 0;                   // skin offered by an Egg gate
    ec::Ref<Upgrade> referencedGate;            // the paired gate, if any

    // Instance id of the last carried egg's collider that entered this gate.
    int64_t ColliderID() const { return colliderID; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(ec::Collider& other) override;
    void OnTriggerExit(ec::Collider& other) override;

    // The chance (in 101) that an egg breaks at a healthy gate with `trainLength` eggs carried.
    static float CalculateThrowAwayChance(int trainLength);

    // Shows the display again and, at an Egg gate, draws the skin it offers.
    void SetSkin();

private:
    void UpdateMaterialOnEgg();
    void Pay(Egg& egg);
    void Break(Egg& egg);
    // The pop-up to add to: the one being summed while it is still shown, else a fresh one.
    CashPopup* SummingPopup(ec::Ref<CashPopup>& popup, bool goingThrough);
    void DisplayCashEarnedText(Egg& egg, bool isSold);
    void DisplayCashLostText(int32_t cash);

    float eggLevelIncrement = 0.04f;  // added to an egg's level per applied upgrade
    int64_t colliderID = 0;
    ec::Ref<CashPopup> cashPopup;
    ec::Ref<CashPopup> negCashPopup;
    bool eggsGoingThrough = false;
    bool brokenEggsGoingThrough = false;
    float timeToDespawnCashPopup = 1.f;
    float timePassed = 0.f;
};
