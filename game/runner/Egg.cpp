/*
 * Runs the egg's side of a level: pick-up, the upgrades gates give, and hatching. What an egg has
 * is held in which of its child objects are shown, so one object list serves as both look and
 * state. OnLevelLoaded returns all this to the start, from Awake and again at each level load. In
 * between, OnTriggerEnter hands the egg to EggController, TryToUpgrade checks an upgrade before
 * AttachUpgrade or a sibling shows it, and Update turns the egg around its pivot at the finish.
 * TransformToDragon ends the path by hiding the egg and creating the dragon.
 */
#include "game/runner/Egg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/finish/Dragon.h"
#include "game/persistence/EggLevel.h"
#include "game/persistence/Storage.h"
#include "game/pools/GamePool.h"
#include "game/runner/CashPopup.h"
#include "game/runner/EggController.h"
#include "game/util/SceneObjectRefs.h"

using Corvex::Constants::Const;

// Whatever startYPos and eggLevel hold before Awake is overwritten there: the first with 0, the
// second with the saved player level.
EC_COMPONENT(Egg, "Egg") {
    type.Field("startYPos", &Egg::startYPos);
    type.Field("eggLevel", &Egg::eggLevel);
    type.Field("hornsObjects", &Egg::hornsObjects);
    type.Field("backSpikesObjects", &Egg::backSpikesObjects);
    type.Field("wingsObjects", &Egg::wingsObjects);
    type.Field("eggObject", &Egg::eggObject);
    type.Field("attachAmberOnStart", &Egg::attachAmberOnStart);
    type.Field("amberMeshRenderers", &Egg::amberMeshRenderers);
    type.Field("amberObject", &Egg::amberObject);
    type.Field("nestObject", &Egg::nestObject);
    type.Field("standObjects", &Egg::standObjects);
    type.Field("elementalsObjects", &Egg::elementalsObjects);
    type.Field("healthyPSObject", &Egg::healthyPSObject);
}

namespace {

// EggController has a constant of the same name and value, by which it reserves room in the level
// for the broken pieces; change the two together.
constexpr int kAmberPieces = 4;
constexpr int kDetachSlots = 10;  // attachment lists are cleared up to this many entries
// The last wing index, not a count: sizes run from 0 to 4.
constexpr int kMaxWingSize = 4;
constexpr float kStandHeight = 1.f;
constexpr float kHoverHeight = 0.5f;
constexpr float kHoverTime = 0.5f;
constexpr float kStandRiseTime = 0.2f;
constexpr float kAmberHideDelay = 0.4f;

using SceneObjectRefs::Hide;
using SceneObjectRefs::Show;
using SceneObjectRefs::Shown;

// Visibility is the only record of an attachment, so hiding an object also takes its upgrade away.
bool AnyShown(const std::vector<ec::Ref<ec::GameObject>>& list) {
    return std::any_of(list.begin(), list.end(), [](const auto& go) { return Shown(go); });
}
void HideAll(const std::vector<ec::Ref<ec::GameObject>>& list) {
    for (const auto& go : list) Hide(go);
}
// Hides every variant, then shows one drawn at random.
void RerollVariant(const std::vector<ec::Ref<ec::GameObject>>& list) {
    if (AnyShown(list)) HideAll(list);
    // Without this an empty list would still be indexed. The draw does not leave out the variant
    // shown before, so the same one can come up again.
    if (list.empty()) return;
    Show(list[static_cast<size_t>(ec::Random::Range(0, static_cast<int32_t>(list.size())))]);
}

}  // namespace

// Level indices 0 to 5 start at size 0, 6 to 16 at size 1 and higher ones at size 2. A start of 2
// leaves three sizes for the gates to show: 2, 3 and 4.
int32_t Egg::WingStartSize(float playerEggLevel) {
    const int32_t l = EggLevel::LevelIndex(playerEggLevel);
    if (l < 6) return 0;
    if (l <= 16) return 1;
    return 2;
}

// With 3 templates, level 9.7 becomes 9, then 9 / 4 = 2, so template 2; level 13 gives 3 % 3 = 0
// and starts the cycle over. Returns -1 when there are no templates, which the caller has to check
// before indexing.
int Egg::DragonTemplateIndex(float level, int templateCount) {
    if (templateCount <= 0) return -1;
    // Whole levels, four to a template, cycling through the templates.
    const int whole = static_cast<int>(std::trunc(level));
    const int m = (whole / 4) % templateCount;
    // The remainder takes the sign of a negative level: -5 / 4 is -1, and with 3 templates that
    // wraps to 2.
    return m < 0 ? m + templateCount : m;
}

void Egg::Awake() {
    if (ec::GameObject* body = eggObject.get())
        eggMeshRenderer = body->GetComponentInChildren<ec::MeshRenderer>(true);
    Storage::OnPlayerEggLevelChanged.Add(this, &Egg::UpdateAmberMaterials);
    GMgr::OnLevelLoaded.Add(this, &Egg::OnLevelLoaded);
    GMgr::OnRunStarted.Add(this, &Egg::OnRunStarted);
    startYPos = 0.f;
    // Called directly so that the egg starts in the reset state without waiting for the next load
    // event.
    OnLevelLoaded();
}

void Egg::OnDestroy() {
    Storage::OnPlayerEggLevelChanged.Remove(this, &Egg::UpdateAmberMaterials);
    GMgr::OnLevelLoaded.Remove(this, &Egg::OnLevelLoaded);
    GMgr::OnRunStarted.Remove(this, &Egg::OnRunStarted);
}

void Egg::OnLevelLoaded() {
    DetachAllUpgrades();
    // Has to follow DetachAllUpgrades, which hides the body along with the upgrades.
    Show(eggObject);
    eggLevel = Storage::PlayerEggLevel();
    wingsCounter = WingStartSize(Storage::PlayerEggLevel());
    moneyEarnedForEgg = 0;
    rotatingSpeed = 50.f;
    reachedToFinish = false;
    isRotating = false;
    // The main egg stays in the train from level to level; the others must be picked up again.
    if (!isMainEgg) attachedToPlayer = false;
    UpdateAmberMaterials();
}

void Egg::UpdateAmberMaterials() {
    const auto& materials = Const::Materials().amberMaterials;
    if (materials.empty()) return;
    const int n = static_cast<int>(materials.size());
    const int l = EggLevel::LevelIndex(Storage::PlayerEggLevel());
    // Wraps in both directions: with 5 materials, index 7 gives 2 and index -1 gives 4. The check
    // for an empty list above keeps n from being zero here.
    ec::Material* m = materials[static_cast<size_t>(((l % n) + n) % n)];
    for (const auto& r : amberMeshRenderers)
        if (ec::MeshRenderer* mr = r.get()) mr->sharedMaterial = m;
}

// Places the shell on the egg with a random turn about the vertical, in whole degrees.
void Egg::Start() {
    if (!attachAmberOnStart) return;
    ec::GameObject* amber = amberObject.get();
    if (!amber) return;
    amber->SetActive(true);
    const float r = static_cast<float>(ec::Random::Range(0, 180));
    amber->transform().SetPositionAndRotation(transform().position(),
                                              glm::quat(glm::radians(glm::vec3(0.f, r, 0.f))));
}

// EggController::ChangeEggs delays each hop by 0.06 s per egg, so egg 20 would land only 1.7 s
// after the change, possibly with the run already going.
void Egg::OnRunStarted() {
    ec::Tweens::Complete(&transform());
}

void Egg::Update() {
    if (!reachedToFinish || !isRotating) return;
    const ec::Transform* pivot = rotateAroundPosition.get();
    if (!pivot) return;
    // At the speed of 50 this is -100 degrees per second, or -2 degrees in a frame of 0.02 s.
    const float degrees = rotatingSpeed * -2.f * ec::Time::deltaTime();
    // Every egg circling the merger turns by the same step in a frame: the turn is worked out
    // once for the step, not once per egg.
    static float lastDegrees = 0.f;
    // The identity turn belongs to the initial 0 degrees, so the pair agrees before anything is
    // worked out. An egg with another speed just replaces the pair, as the turn is used only when
    // its degrees match.
    static glm::quat lastTurn(1.f, 0.f, 0.f, 0.f);
    if (degrees != lastDegrees) {
        lastDegrees = degrees;
        lastTurn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f));
    }
    const glm::quat q = lastTurn;
    ec::Transform& t = transform();
    const glm::vec3 centre = pivot->position();
    // The offset from the centre and the egg's own rotation get the same turn, so the egg keeps
    // the same side towards the pivot.
    t.SetPositionAndRotation(centre + q * (t.position() - centre), q * t.rotation());
}

void Egg::OnTriggerEnter(ec::Collider& other) {
    if (attachedToPlayer) return;
    // Carried eggs collect too: AttachEgg gives them the PlayerEgg tag, so a long train picks up
    // along its whole length.
    if (!other.CompareTag("Player") && !other.CompareTag("PlayerEgg")) return;
    EggController* train = EggController::Instance();
    if (!train) return;

    // An egg thrown off the train kept its money while its money left the tally; picked up
    // again, all of it comes back with it, so the tally stays the sum of what the train carries
    // (and a later loss of this egg cannot take off more than was counted).
    moneyEarnedForEgg += train->eggWorth;
    // With an egg worth of 10, an egg thrown off while holding 30 took 30 from the tally; picked
    // up again it holds 40, and 40 is added.
    if (GMgr* gm = GMgr::Instance())
        gm->SetCollectedCurrencyDuringRun(gm->CollectedCurrencyDuringRun() + moneyEarnedForEgg);
    train->AttachEgg(*this);

    if (ec::Trace::IsOpen())
        ec::Trace::Record("egg", {{"what", "pickup"},
                                  {"index", train->EggCount() - 1},
                                  {"level", eggLevel},
                                  {"money", moneyEarnedForEgg}});

    if (GamePool* pool = GamePool::Instance())
        if (ec::GameObject* go = pool->Spawn("CashPopup"))
            if (CashPopup* popup = go->GetComponent<CashPopup>()) {
                popup->value = moneyEarnedForEgg;
                popup->textColor = Const::Colors().AllyHealthbar;
                popup->Initialize(transform().position());
            }
    VibrationMgr::VibrateTransient(0.9f, 0.9f);
}

bool Egg::WearsAmber() const {
    return Shown(amberObject);
}

// The other types, Nest, Egg and Amber among them, report false here; TryToUpgrade looks at the
// nest and the amber objects directly.
bool Egg::isUpgradeAttached(UpgradeType upgradeType) const {
    switch (upgradeType) {
        case UpgradeType::Wings:
            return AnyShown(wingsObjects);
        case UpgradeType::Horns:
            return AnyShown(hornsObjects);
        case UpgradeType::BackSpikes:
            return AnyShown(backSpikesObjects);
        case UpgradeType::Stand:
            return AnyShown(standObjects);
        case UpgradeType::Healthy:
            return Shown(healthyPSObject);
        case UpgradeType::Pool:
            return AnyShown(elementalsObjects);
        default:
            return false;
    }
}

bool Egg::TryToUpgrade(UpgradeType upgradeType, int32_t upgradeIndex) {
    // Amber shuts out every other upgrade until it is broken, and an Amber upgrade does nothing
    // for an egg without a shell.
    if (WearsAmber() && upgradeType != UpgradeType::Amber) return false;
    if (upgradeType == UpgradeType::Amber) {
        if (!WearsAmber()) return false;
        VibrationMgr::VibrateTransient(1.f, 1.f);
        DetachAmberChildren();
        return true;
    }

    // Felt for each upgrade that gets past the amber rules, including one that the checks below
    // turn down.
    VibrationMgr::VibrateTransient(0.7f, 0.7f);
    switch (upgradeType) {
        case UpgradeType::Wings:
        case UpgradeType::Horns:
        case UpgradeType::BackSpikes:
            AttachUpgrade(upgradeType, upgradeIndex);
            return true;
        case UpgradeType::Nest:
            if (Shown(nestObject)) return false;
            AttachNest();
            return true;
        case UpgradeType::Egg: {
            const auto& skins = Const::Materials().eggSecondaryMaterials;
            // An index the skin list does not hold changes nothing and pays nothing.
            if (upgradeIndex < 0 || static_cast<size_t>(upgradeIndex) >= skins.size()) return false;
            if (ec::MeshRenderer* r = eggMeshRenderer.get())
                r->sharedMaterial = skins[static_cast<size_t>(upgradeIndex)];
            return true;
        }
        case UpgradeType::Sell:
            return false;
        case UpgradeType::Stand:
            if (isUpgradeAttached(UpgradeType::Stand)) return false;
            // The index is checked here because InsertEggStand uses it unchecked. The negative
            // test comes first, since a negative value cast to size_t would be huge.
            if (upgradeIndex < 0 || static_cast<size_t>(upgradeIndex) >= standObjects.size() ||
                !standObjects[static_cast<size_t>(upgradeIndex)])
                return false;
            InsertEggStand(upgradeIndex);
            return true;
        case UpgradeType::Healthy:
            if (Shown(healthyPSObject)) return false;
            AttachUpgrade(upgradeType, upgradeIndex);
            return true;
        case UpgradeType::Pool:
            if (isUpgradeAttached(UpgradeType::Pool)) return false;
            // Likewise an elemental the egg does not carry.
            if (upgradeIndex < 0 || static_cast<size_t>(upgradeIndex) >= elementalsObjects.size() ||
                !elementalsObjects[static_cast<size_t>(upgradeIndex)])
                return false;
            AttachUpgrade(upgradeType, upgradeIndex);
            return true;
        default:
            return false;
    }
}

// Makes no checks of its own: for Pool, the index must already have been tested as TryToUpgrade
// does.
void Egg::AttachUpgrade(UpgradeType upgradeType, int32_t upgradeIndex) {
    switch (upgradeType) {
        case UpgradeType::Wings:
            WingStep();
            break;
        case UpgradeType::Horns:
            RerollVariant(hornsObjects);
            break;
        case UpgradeType::BackSpikes:
            RerollVariant(backSpikesObjects);
            break;
        case UpgradeType::Healthy:
            Show(healthyPSObject);
            break;
        case UpgradeType::Pool:
            Show(elementalsObjects[static_cast<size_t>(upgradeIndex)]);
            break;
        default:
            break;
    }
}

// The first gate shows the start size without counting up; later ones hide the current wings and
// go one size higher. From a start of 1, four gates show sizes 1, 2, 3 and 4, and further ones
// return at once.
void Egg::WingStep() {
    // Past the largest size a wings gate still counts, it just shows nothing new.
    if (wingsCounter > kMaxWingSize - 1) return;
    if (AnyShown(wingsObjects)) {
        HideAll(wingsObjects);
        ++wingsCounter;
    }
    if (static_cast<size_t>(wingsCounter) < wingsObjects.size())
        Show(wingsObjects[static_cast<size_t>(wingsCounter)]);
}

void Egg::InsertEggStand(int32_t standIndex) {
    // The stand must be shown before EggLevitating(false), which looks for it to choose between
    // the resting height and the height on the stand. That call also ends a running hover, which
    // would otherwise move the same axis as the tween below.
    Show(standObjects[static_cast<size_t>(standIndex)]);
    EggLevitating(false);
    ec::Tweens::LocalMoveY(transform(), startYPos + kStandHeight, kStandRiseTime);
}

void Egg::AttachNest() {
    Show(nestObject);
}

// Uses the primary materials and wraps any index into range, unlike the Egg upgrade, which takes
// the secondary ones and refuses an index outside the list.
void Egg::ChangeEggSkin(int32_t materialIndex) {
    const auto& materials = Const::Materials().eggPrimaryMaterials;
    if (materials.empty()) return;
    const int n = static_cast<int>(materials.size());
    if (ec::MeshRenderer* r = eggMeshRenderer.get())
        r->sharedMaterial = materials[static_cast<size_t>(((materialIndex % n) + n) % n)];
}

// Replaces the level and does not add to it; DragonHatching later picks the dragon by this value.
void Egg::ChangeEggLevel(float value) {
    eggLevel = value;
}

void Egg::StopRotating() {
    isRotating = false;
    // Only OnLevelLoaded restores the speed, so setting isRotating again within the level would
    // not turn the egg.
    rotatingSpeed = 0.f;
}

void Egg::EggLevitating(bool setValue) {
    ec::Transform& t = transform();
    // Ends the tweens of this transform in both cases, so repeated calls do not stack hovers. A
    // hop would end as well, which is why EggController starts the throw only after its call here.
    ec::Tweens::Kill(&t);
    const bool onStand = isUpgradeAttached(UpgradeType::Stand);
    if (!setValue) {
        const glm::vec3 p = t.position();
        t.SetPosition({p.x, onStand ? startYPos + kStandHeight : startYPos, p.z});
        return;
    }
    if (onStand) return;
    ec::Transform* tp = &t;
    const float top = startYPos + kHoverHeight;
    // The first leg brings the egg to its resting height, and only then does the endless swing
    // begin. Started from wherever the egg happened to be, the swing would have a different lower
    // end for each egg.
    ec::Tweens::LocalMoveY(t, startYPos, kHoverTime).OnComplete([tp, top] {
        ec::Tweens::LocalMoveY(*tp, top, kHoverTime)
            .SetEase(ec::Ease::InOutSine)
            .SetLoops(-1, ec::LoopType::Yoyo);
    });
}

// Leaves the amber shell and wingsCounter alone. The lists may differ in length, hence the size
// test for each slot.
void Egg::DetachAllUpgrades() {
    for (int i = 0; i < kDetachSlots; ++i) {
        const auto slot = static_cast<size_t>(i);
        for (const auto* list :
             {&hornsObjects, &backSpikesObjects, &wingsObjects, &standObjects, &elementalsObjects})
            if (slot < list->size()) Hide((*list)[slot]);
    }
    Hide(nestObject);
    Hide(eggObject);
    Hide(healthyPSObject);
}

void Egg::DetachAmberChildren() {
    ec::GameObject* amber = amberObject.get();
    if (!amber) return;
    ec::Transform& shell = amber->transform();
    // Collect the pieces first: re-parenting takes them out of the shell's child list.
    std::array<ec::Transform*, kAmberPieces> pieces{};
    const int count = std::min(kAmberPieces, shell.childCount());
    for (int i = 0; i < count; ++i)
        pieces[static_cast<size_t>(i)] = shell.children()[static_cast<size_t>(i)];
    GMgr* gm = GMgr::Instance();
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    for (int i = 0; i < count; ++i) {
        ec::Transform* piece = pieces[static_cast<size_t>(i)];
        // Whole numbers from -2 up, so a piece can also fly straight up; a = -2 gives a sideways
        // force of -200 beside the fixed 200 upwards.
        const float a = static_cast<float>(ec::Random::Range(-2, 2));
        const float b = static_cast<float>(ec::Random::Range(-2, 2));
        if (ec::Rigidbody* body = piece->gameObject().GetComponent<ec::Rigidbody>()) {
            // A kinematic body does not respond to forces, so this comes before them.
            body->isKinematic = false;
            body->AddForce({a * 100.f, 200.f, b * 100.f});
            body->AddTorque({a * 20.f, 40.f, b * 20.f});
        }
        if (level) piece->SetParent(&level->transform());
    }
    // Until this fires the shell still counts as worn, so for 0.4 s upgrades other than Amber stay
    // refused.
    Invoke("DetachAmber", kAmberHideDelay, [this] { DetachAmber(); });
}

void Egg::DetachAmber() {
    Hide(amberObject);
}

Dragon* Egg::TransformToDragon() {
    // Hiding the stand first makes EggLevitating(false) put the egg at its resting height, and the
    // dragon appears at that position.
    DetachAllUpgrades();
    EggLevitating(false);
    return DragonHatching();
}

// Returns null when there is no template or no object could be made; the egg is already hidden by
// then, so the caller must cope with having neither.
Dragon* Egg::DragonHatching() {
    const auto& templates = Const::Templates().dragonTemplates;
    const int d = DragonTemplateIndex(eggLevel, static_cast<int>(templates.size()));
    if (d < 0) {
        ec::Log::Write("No dragon templates in Const.Templates.dragonTemplates");
        return nullptr;
    }
    // The identity rotation drops any turn the egg picked up while circling.
    ec::GameObject* go = templates[static_cast<size_t>(d)].Instantiate(
        transform().position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!go) return nullptr;
    Dragon* dragon = go->GetComponent<Dragon>();
    if (!dragon) dragon = go->AddComponent<Dragon>();
    // Set before Initialize, so that the level is in place when the dragon sets itself up.
    dragon->dragonLevel = eggLevel;
    ec::Log::Write("Dragon level " + std::to_string(dragon->dragonLevel));
    ec::Log::Write("Egg level " + std::to_string(eggLevel));
    dragon->Initialize();
    return dragon;
}
