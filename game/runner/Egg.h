#pragma once

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/UpgradeType.h"

class Dragon;
namespace ec {
class Collider;
}

// One egg: on the track, in the runner's train, circling the merger at the finish, or hatching.
// The train's side (pick-up, hover) and the egg's own side (level reset, amber, the upgrades gates
// give, hatching) both live here; the train itself is EggController.
class Egg final : public ec::Component {
public:
    float startYPos = 0.f;          // resting height of the body
    float eggLevel = 0.f;           // the player's egg level at level load plus applied upgrades
    bool attachedToPlayer = false;  // in the train
    bool reachedToFinish = false;   // handed to the finish: the train no longer places it
    bool isRotating = false;        // circling rotateAroundPosition (with reachedToFinish)
    ec::Ref<ec::Transform> rotateAroundPosition;
    bool isMainEgg = false;         // the front egg of the train
    int32_t moneyEarnedForEgg = 0;  // money earned in this run (pick-up plus gates)
    std::vector<ec::Ref<ec::GameObject>> hornsObjects;       // variants, one shown at a time
    std::vector<ec::Ref<ec::GameObject>> backSpikesObjects;  // variants, one shown at a time
    std::vector<ec::Ref<ec::GameObject>> wingsObjects;       // sizes 0..4, ascending
    ec::Ref<ec::GameObject> eggObject;                       // the visible body
    ec::Ref<ec::MeshRenderer> eggMeshRenderer;               // the body's renderer
    bool attachAmberOnStart = true;
    std::vector<ec::Ref<ec::MeshRenderer>> amberMeshRenderers;  // the amber pieces (four)
    ec::Ref<ec::GameObject> amberObject;  // the amber shell: while shown, the egg wears amber
    ec::Ref<ec::GameObject> nestObject;
    std::vector<ec::Ref<ec::GameObject>> standObjects;
    std::vector<ec::Ref<ec::GameObject>> elementalsObjects;
    ec::Ref<ec::GameObject> healthyPSObject;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(ec::Collider& other) override;

    // Applies an upgrade through the rules of its type; true when it applied (the gate pays only
    // then).
    bool TryToUpgrade(UpgradeType upgradeType, int32_t upgradeIndex);
    bool isUpgradeAttached(UpgradeType upgradeType) const;
    bool WearsAmber() const;
    void AttachNest();
    void ChangeEggSkin(int32_t materialIndex);
    void ChangeEggLevel(float value);
    void StopRotating();
    // Starts (true) or stops (false) the hover.
    void EggLevitating(bool setValue);
    // Hatches the egg: hides it and makes a dragon of its level at its place.
    Dragon* TransformToDragon();
    // The amber pieces take the amber colour of the player's egg level.
    void UpdateAmberMaterials();
    // The dragon template a hatching egg of `level` uses among `templateCount` templates.
    static int DragonTemplateIndex(float level, int templateCount);
    // The wing size a fresh level starts the first wings gate with, by the saved egg level.
    static int32_t WingStartSize(float playerEggLevel);

private:
    // Back to the state of a fresh level: no upgrades, no run money, only the main egg carried.
    void OnLevelLoaded();
    // The run starts: running tweens (the hop back onto the track) finish at once.
    void OnRunStarted();
    void DetachAllUpgrades();
    // Shows the attachment of a Wings, Horns, BackSpikes, Healthy or Pool upgrade.
    void AttachUpgrade(UpgradeType upgradeType, int32_t upgradeIndex);
    void WingStep();
    void InsertEggStand(int32_t standIndex);
    // The amber breaks: its pieces fly off as debris and stay with the level.
    void DetachAmberChildren();
    void DetachAmber();
    Dragon* DragonHatching();

    float rotatingSpeed = 50.f;
    int32_t wingsCounter = 0;
};
