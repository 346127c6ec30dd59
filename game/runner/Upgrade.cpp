#include "game/runner/Upgrade.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/Codec.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/pools/GamePool.h"
#include "game/runner/CashPopup.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/IncrementalButton.h"
#include "game/runner/PlayerController.h"

using Corvex::Constants::Const;

EC_COMPONENT(Upgrade, "Upgrade") {
    type.Field("upgradeType", &Upgrade::upgradeType);
    type.Field("poolUpgradeIndex", &Upgrade::poolUpgradeIndex);
    type.Field("EggStandIndex", &Upgrade::EggStandIndex);
    type.Field("upgradeWorth", &Upgrade::upgradeWorth);
    type.Field("SliderEndTransform", &Upgrade::SliderEndTransform);
    type.Field("additionObject", &Upgrade::additionObject);
    type.Field("eggSkinIndex", &Upgrade::eggSkinIndex);
    type.Field("referencedGate", &Upgrade::referencedGate);
}

// Looks up which pool list the pop-up's object belongs to, then finds its entry there; an entry
// that is not ready is still in use. Null, a missing pool or an object the pool does not know all
// count as not out, so callers then spawn a fresh pop-up.
bool CashPopupStillOut(const CashPopup* popup) {
    if (!popup) return false;
    const GamePool* pool = GamePool::Instance();
    if (!pool) return false;
    const auto id = pool->INSTANCE_IDS.find(popup->gameObject().GetInstanceID());
    if (id == pool->INSTANCE_IDS.end()) return false;
    const auto list = pool->POOL.find(id->second);
    if (list == pool->POOL.end()) return false;
    for (const PoolObject& po : list->second)
        if (po.gob.get() == &popup->gameObject()) return !po.ready;
    return false;
}

namespace {

CashPopup* SpawnCashPopup() {
    GamePool* pool = GamePool::Instance();
    ec::GameObject* go = pool ? pool->Spawn("CashPopup") : nullptr;
    return go ? go->GetComponent<CashPopup>() : nullptr;
}

// Position in the train counted from the front, or -1 when the egg is not in the list or there is
// no train.
int EggIndex(const Egg& egg) {
    const EggController* train = EggController::Instance();
    if (!train) return -1;
    for (size_t i = 0; i < train->eggs.size(); ++i)
        if (train->eggs[i].get() == &egg) return static_cast<int>(i);
    return -1;
}

void AddToRunTally(int64_t amount) {
    if (GMgr* gm = GMgr::Instance())
        gm->SetCollectedCurrencyDuringRun(gm->CollectedCurrencyDuringRun() + amount);
}

// Uniform scale out to 1 + v and back to 1.
void EggScaler(Egg& egg, float v) {
    // A v of 0.2 swells the egg to 1.2; Break passes -0.2, which shrinks it to 0.8 instead.
    ec::Tweens::ScalePulse(egg.transform(), 1.f + v, 0.2f, 0.1f);
}

// The egg's box collider is off while it travels to the slider end, so it meets nothing on the
// way; it is switched on again when it arrives.
ec::Ref<ec::BoxCollider> DisableCollider(Egg& egg) {
    ec::BoxCollider* box = egg.GetComponent<ec::BoxCollider>();
    if (box) box->SetEnabled(false);
    return ec::Ref<ec::BoxCollider>(box);
}

// `tween` moves the egg and dies with its transform, so its end finds the collider through it (a
// handle in the closure would not fit in place and would allocate at every sale and break).
void EnableLater(ec::Tween& tween, Egg& egg) {
    ec::Transform* t = &egg.transform();
    tween.OnComplete([t] {
        if (auto* b = t->gameObject().GetComponent<ec::BoxCollider>()) b->SetEnabled(true);
    });
}

}  // namespace

float Upgrade::CalculateThrowAwayChance(int trainLength) {
    // A percentage: one egg gives 0, five eggs give 4 * 2.5 = 10.
    return static_cast<float>(trainLength - 1) * 2.5f;
}

void Upgrade::Awake() {
    IncrementalButton::OnEggLevelUpgradeBoughtEv.Add(this, &Upgrade::SetSkin);
}

void Upgrade::Start() {
    SetSkin();
}

void Upgrade::OnDestroy() {
    IncrementalButton::OnEggLevelUpgradeBoughtEv.Remove(this, &Upgrade::SetSkin);
}

void Upgrade::SetSkin() {
    const auto& skins = Const::Materials().eggSecondaryMaterials;
    // Only egg gates draw a skin. With an empty material list the index keeps its value, and
    // UpdateMaterialOnEgg then leaves the display as it is.
    if (upgradeType == UpgradeType::Egg && !skins.empty())
        eggSkinIndex = ec::Random::Range(0, static_cast<int32_t>(skins.size()));
    ec::GameObject* display = additionObject.get();
    // A healthy gate's display is never shown by code.
    if (display && upgradeType != UpgradeType::Healthy) display->SetActive(true);
    UpdateMaterialOnEgg();
}

void Upgrade::UpdateMaterialOnEgg() {
    if (upgradeType != UpgradeType::Egg) return;
    const auto& skins = Const::Materials().eggSecondaryMaterials;
    ec::GameObject* display = additionObject.get();
    // The index is also a content field, so it is checked against the list before use.
    if (!display || eggSkinIndex < 0 || static_cast<size_t>(eggSkinIndex) >= skins.size()) return;
    if (auto* renderer = display->GetComponentInChildren<ec::MeshRenderer>(true))
        renderer->sharedMaterial = skins[static_cast<size_t>(eggSkinIndex)];
}

void Upgrade::OnTriggerEnter(ec::Collider& other) {
    if (!other.CompareTag("PlayerEgg")) return;
    colliderID = other.GetInstanceID();
    // The paired gate has just taken this egg.
    if (const Upgrade* partner = referencedGate.get(); partner && partner->colliderID == colliderID)
        return;
    Egg* egg = other.GetComponent<Egg>();
    if (!egg) egg = other.GetComponentInParent<Egg>();
    if (!egg) return;
    EggController* train = EggController::Instance();

    if (upgradeType == UpgradeType::Pool) {
        if (!egg->TryToUpgrade(UpgradeType::Pool, poolUpgradeIndex)) return;
        egg->EggLevitating(false);
        ec::Transform& t = egg->transform();
        ec::Tweens::LocalMoveY(t, t.position().y - 2.f, 0.5f);
        Pay(*egg);
        return;
    }

    if (upgradeType == UpgradeType::Amber && egg->WearsAmber()) {
        if (PlayerController* runner = PlayerController::Instance()) {
            runner->SetIsPlayerSlowedDown(true);
            runner->SetSlowDownDisableTime(ec::Time::time() + 0.5f);
        }
    }

    if (upgradeType == UpgradeType::Sell) {
        // The last egg cannot be sold.
        if (!train || train->EggCount() < 2) return;
        const int index = EggIndex(*egg);
        const ec::Ref<ec::BoxCollider> box = DisableCollider(*egg);
        train->RemoveEggFromList(*egg);
        if (const ec::Transform* end = SliderEndTransform.get()) {
            ec::Tween move = ec::Tweens::Move(egg->transform(), end->position(), 0.5f);
            EnableLater(move, *egg);
        } else if (ec::BoxCollider* b = box.get()) {
            b->SetEnabled(true);
        }
        const int32_t sold = egg->moneyEarnedForEgg + upgradeWorth;
        DisplayCashEarnedText(*egg, true);
        if (ec::Trace::IsOpen())
            ec::Trace::Record("sold",
                              {{"index", index}, {"level", egg->eggLevel}, {"amount", sold}});
    }

    // The first egg through clears the gate's display.
    if (ec::GameObject* display = additionObject.get(); display && display->activeSelf())
        display->SetActive(false);

    switch (upgradeType) {
        case UpgradeType::Healthy: {
            const int count = train ? train->EggCount() : 1;
            const float chance = CalculateThrowAwayChance(count);
            const int roll = ec::Random::Range(0, 101);
            if (chance > static_cast<float>(roll)) {
                Break(*egg);
                return;
            }
            if (!egg->TryToUpgrade(UpgradeType::Healthy, -1)) return;
            EggScaler(*egg, 0.2f);
            Pay(*egg);
            return;
        }
        case UpgradeType::Stand:
            if (!egg->TryToUpgrade(UpgradeType::Stand, EggStandIndex)) return;
            EggScaler(*egg, 0.2f);
            Pay(*egg);
            return;
        default:
            // A sold egg ends here: Sell never applies as an upgrade, so it is not paid twice.
            if (!egg->TryToUpgrade(upgradeType, eggSkinIndex)) return;
            if (upgradeType != UpgradeType::Amber) EggScaler(*egg, 0.2f);
            Pay(*egg);
            return;
    }
}

void Upgrade::Break(Egg& egg) {
    const int index = EggIndex(egg);
    if (ec::MeshRenderer* body = egg.eggMeshRenderer.get())
        body->sharedMaterial = Const::Materials().brokenEggMaterial;
    const ec::Ref<ec::BoxCollider> box = DisableCollider(egg);
    if (EggController* train = EggController::Instance()) train->RemoveEggFromList(egg);
    EggScaler(egg, -0.2f);
    if (const ec::Transform* end = SliderEndTransform.get()) {
        ec::Tween jump = ec::Tweens::Jump(egg.transform(), end->position(), 2.f, 1, 0.5f);
        EnableLater(jump, egg);
    } else if (ec::BoxCollider* b = box.get()) {
        b->SetEnabled(true);
    }
    const int32_t loss = upgradeWorth / 4;
    DisplayCashLostText(loss);
    if (ec::Trace::IsOpen())
        ec::Trace::Record("broken", {{"index", index},
                                     {"level", egg.eggLevel},
                                     {"money", egg.moneyEarnedForEgg},
                                     {"amount", loss}});
}

void Upgrade::Pay(Egg& egg) {
    // Called only after TryToUpgrade has succeeded. The level rises first, so the trace records
    // the new one.
    egg.eggLevel += eggLevelIncrement;
    DisplayCashEarnedText(egg, false);
    if (ec::Trace::IsOpen())
        ec::Trace::Record("gate", {{"type", UpgradeTypeName(upgradeType)},
                                   {"index", EggIndex(egg)},
                                   {"level", egg.eggLevel},
                                   {"amount", upgradeWorth}});
}

CashPopup* Upgrade::SummingPopup(ec::Ref<CashPopup>& popup, bool goingThrough) {
    // A pop-up that has gone back to the pool (it outlived its time, or another caller has it
    // now) is not ours to add to: the sum starts again in a fresh one.
    if (goingThrough && CashPopupStillOut(popup.get())) return popup.get();
    // Earnings and losses share this clock, so a new pop-up of either kind restarts the window for
    // both.
    timePassed = 0.f;
    popup = ec::Ref<CashPopup>(SpawnCashPopup());
    return popup.get();
}

void Upgrade::DisplayCashEarnedText(Egg& egg, bool isSold) {
    // The flag must be read before it is set below; otherwise the first payment would not count as
    // the start of a new sum.
    CashPopup* popup = SummingPopup(cashPopup, eggsGoingThrough);
    eggsGoingThrough = true;
    // Each payment or loss lengthens the window by a second, so a long train keeps it open longer.
    timeToDespawnCashPopup += 1.f;
    // For an egg holding 30 at a gate worth 10, a sale adds 40 to the tally and leaves the egg at
    // 30; a normal payment adds 10 and raises the egg to 40.
    const int32_t amount = isSold ? egg.moneyEarnedForEgg + upgradeWorth : upgradeWorth;
    if (!isSold) egg.moneyEarnedForEgg += upgradeWorth;
    // The tally changes even when no pop-up could be spawned.
    AddToRunTally(amount);
    if (popup) {
        popup->textColor = Const::Colors().AllyHealthbar;
        popup->value += amount;
        popup->Initialize(transform().position());
    }
}

void Upgrade::DisplayCashLostText(int32_t cash) {
    // Losses have their own pop-up and flag, so they are not netted against earnings; it is placed
    // one unit lower to keep the two apart.
    CashPopup* popup = SummingPopup(negCashPopup, brokenEggsGoingThrough);
    brokenEggsGoingThrough = true;
    timeToDespawnCashPopup += 1.f;
    AddToRunTally(-static_cast<int64_t>(cash));
    if (popup) {
        popup->textColor = Const::Colors().EnemyHealthbar;
        popup->value -= cash;
        popup->Initialize(transform().position() - glm::vec3(0.f, 1.f, 0.f));
    }
}

void Upgrade::Update() {
    // The summing window only closes at a gate where eggs were both paid and broken; elsewhere
    // every later egg adds to the same earnings pop-up while it is still shown.
    if (!(eggsGoingThrough && brokenEggsGoingThrough)) return;
    timePassed += ec::Time::deltaTime();
    if (timePassed >= timeToDespawnCashPopup) {
        // The loss pop-up keeps its reference, but its cleared flag is enough to make SummingPopup
        // open a new one.
        cashPopup = ec::Ref<CashPopup>();
        eggsGoingThrough = false;
        brokenEggsGoingThrough = false;
    }
}

void Upgrade::OnTriggerExit(ec::Collider& other) {
    if (upgradeType != UpgradeType::Pool || !other.CompareTag("PlayerEgg")) return;
    Egg* egg = other.GetComponent<Egg>();
    if (!egg) egg = other.GetComponentInParent<Egg>();
    if (!egg) return;
    // The hover then takes over (an egg on a stand stays put instead).
    // The rise dies with the egg's transform, so its end finds the egg through it (a handle in
    // the closure would not fit in place and would allocate at every pass).
    ec::Transform* t = &egg->transform();
    ec::Tweens::LocalMoveY(*t, egg->startYPos, 0.5f).OnComplete([t] {
        if (Egg* e = t->gameObject().GetComponent<Egg>()) e->EggLevitating(true);
    });
}
