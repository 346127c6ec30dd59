#include "game/runner/EggController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/persistence/EggLevel.h"
#include "game/persistence/Storage.h"
#include "game/pools/GamePool.h"
#include "game/runner/CashPopup.h"

using Corvex::Constants::Const;

EC_COMPONENT(EggController, "EggController") {
    type.Field("eggWorth", &EggController::eggWorth);
    type.Field("playerTransform", &EggController::playerTransform);
    type.Field("amberObject", &EggController::amberObject);
    type.Field("mainEgg", &EggController::mainEgg);
    type.Field("zOffset", &EggController::zOffset);
    type.Field("LerpXSpeed", &EggController::LerpXSpeed);
    type.Field("RowIndexSpeedMax", &EggController::RowIndexSpeedMax);
    type.Field("RowIndexSpeedInterval", &EggController::RowIndexSpeedInterval);
}

namespace {

// Short enough to be held in place by the invoke's name, which a pick-up then does not allocate.
constexpr const char* kHoverWave = "HoverWave";
constexpr float kHoverWaveDelay = 0.5f;
constexpr float kHoverWaveStep = 0.05f;
constexpr glm::vec3 kOutOfSight{-50.f, -50.f, -50.f};
// Room set aside for a train this long, so that pick-ups up to it allocate nothing.
constexpr size_t kTrainRoom = 128;
constexpr size_t kWaveSlots = 8;
// How many eggs ahead the placement step asks for the next eggs' memory.
constexpr size_t kPlaceAhead = 4;  // waves under way at once before another slot is made
// Amber shells on a level (every egg of it may wear one) and pieces each breaks into.
constexpr int kAmberPieces = 4;

}  // namespace

void EggController::Awake() {
    GMgr::OnLevelLoaded.Add(this, &EggController::OnLevelLoad);
    Storage::OnPlayerEggLevelChanged.Add(this, &EggController::ChangeEggs);
    ComponentSingleton<EggController>::Awake();
    // The carried eggs are children of the train: its child list has their room too.
    eggs.reserve(kTrainRoom);
    placed_.reserve(kTrainRoom);
    gameObject().ReserveChildren(static_cast<int>(kTrainRoom));
    waves_.resize(kWaveSlots);
    for (HoverWave& wave : waves_) wave.eggs.reserve(kTrainRoom);
}

void EggController::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &EggController::OnLevelLoad);
    Storage::OnPlayerEggLevelChanged.Remove(this, &EggController::ChangeEggs);
}

// With the default settings the factor falls from 8.5 at the front to 5.5 at index 10. From index
// 28 on the formula would give 0.1 or less, so the floor of 0.2 keeps the tail moving towards its
// leader.
float EggController::FollowFactor(int index) const {
    return std::max(0.2f, RowIndexSpeedMax - RowIndexSpeedInterval * static_cast<float>(index));
}

// Levels past the last material wrap round: level index 7 among 5 materials gives 2. C++
// remainders keep the sign of the dividend, so -1 gives -1 and is lifted to 4. An empty list gives
// -1, which ChangeEggs takes as "leave the material alone".
int EggController::EggMaterialIndex(float playerEggLevel, int count) {
    if (count <= 0) return -1;
    const int m = EggLevel::LevelIndex(playerEggLevel) % count;
    return m < 0 ? m + count : m;
}

void EggController::LateUpdate() {
    ec::Transform* runner = playerTransform.get();
    if (!runner) return;
    const glm::vec3 runnerPos = runner->position();
    const bool endOfRunner = GMgr::Instance() && GMgr::Instance()->endOfRunner;
    const float dt = ec::Time::deltaTime();
    // The carried eggs are children of the train: placing them all needs the train's inverse
    // once, not once per egg (SetPosition would invert it for every egg).
    const ec::Transform* trainTransform = &transform();
    const glm::mat4& trainMatrix = trainTransform->localToWorldMatrix();
    // A train at the origin, unturned and unscaled (as it stands in the scene): an egg's world
    // position is then its local one, to the bit, in both directions.
    const bool trainIsIdentity = trainMatrix == glm::mat4(1.f);
    const glm::mat4 toTrain = trainIsIdentity ? glm::mat4(1.f) : glm::inverse(trainMatrix);
    // The leader is the egg at i - 1 as placed this frame, whether or not the train placed it.
    float leaderX = runnerPos.x;
    const float rate = dt * LerpXSpeed;
    if (placed_.size() != eggs.size()) placed_.resize(eggs.size());
    const size_t count = eggs.size();
    for (size_t i = 0; i < count; ++i) {
        // The eggs and their transforms are all over the heap: ask for the next ones early.
        // (Addresses only: an egg that has gone is not read until it is checked.)
        if (i + kPlaceAhead < count) {
            __builtin_prefetch(eggs[i + kPlaceAhead].unchecked());
            __builtin_prefetch(placed_[i + kPlaceAhead].hot);
        }
        Egg* egg = eggs[i].get();
        if (!egg) continue;
        PlacedEgg& entry = placed_[i];
        if (entry.egg != egg || entry.id != egg->GetInstanceID()) {
            ec::Transform& eggTransform = egg->gameObject().transform();
            entry = {egg, egg->GetInstanceID(), &eggTransform, eggTransform.hotFields()};
        }
        ec::Transform& t = *entry.transform;
        const bool inTrain = t.parent() == trainTransform;
        const glm::vec3 local = t.localPosition();
        // (The product with the identity would spread an infinity of one axis as NaNs. A finite
        // sum means every part is finite; an overflowing one merely takes the longer way.)
        const bool inPlace = inTrain && trainIsIdentity;
        const glm::vec3 p =
            inPlace && std::isfinite(local.x + local.y + local.z) ? local + 0.f : t.position();
        const float ownLeader = (i == 0 || endOfRunner) ? runnerPos.x : leaderX;
        if (egg->reachedToFinish || !egg->attachedToPlayer) {
            leaderX = p.x;
            continue;
        }
        RowIndexMultiplier = FollowFactor(static_cast<int>(i));
        const float k = std::clamp(rate * RowIndexMultiplier, 0.f, 1.f);
        const float x = p.x + (ownLeader - p.x) * k;
        const glm::vec3 placed{x, p.y, runnerPos.z + zOffset * static_cast<float>(i)};
        if (inPlace)
            t.SetLocalPosition(placed + 0.f);
        else if (inTrain)
            t.SetLocalPosition(ec::TransformPointBy(toTrain, placed));
        else
            t.SetPosition(placed);
        leaderX = x;
    }
}

void EggController::AttachEgg(Egg& egg) {
    egg.gameObject().SetTag("PlayerEgg");
    egg.transform().SetParent(&transform());
    eggs.emplace_back(&egg);
    egg.attachedToPlayer = true;
    if (eggs.size() == 1) egg.isMainEgg = true;
    if (eggs.size() > 1) {
        // Each pick-up restarts the half-second wait, so a quick burst ends in one wave over the
        // whole train instead of one per egg.
        CancelInvoke(kHoverWave);
        Invoke(kHoverWave, kHoverWaveDelay, [this] { UpdateAllEggsAnim(); });
    }
}

void EggController::UpdateAllEggsAnim() {
    if (eggs.empty()) return;
    // Earlier waves may still be under way (a long train takes longer to rise than the pause
    // between pick-ups); a slot whose wave has ended is taken again.
    size_t slot = 0;
    while (slot < waves_.size() && waves_[slot].clock.IsActive()) ++slot;
    if (slot == waves_.size()) waves_.emplace_back();
    HoverWave& record = waves_[slot];
    record.eggs.assign(eggs.begin(), eggs.end());
    record.raised = 0;
    const auto waveSlot = static_cast<uint32_t>(slot);
    // Its steps call back into this controller, so the wave ends with it.
    record.clock = ec::Tweens::Timer(static_cast<float>(eggs.size() - 1) * kHoverWaveStep)
                       .SetLink(*this)
                       .OnUpdate([this, waveSlot] { RaiseWaveEggs(waveSlot); });
}

void EggController::RaiseWaveEggs(uint32_t wave) {
    if (wave >= waves_.size()) return;
    const double now = waves_[wave].clock.ElapsedExact();
    // Egg i's time is the float i * 0.05 (in seconds), compared in double as a timeline would.
    while (wave < waves_.size()) {
        HoverWave& w = waves_[wave];
        if (w.raised >= w.eggs.size() ||
            static_cast<double>(static_cast<float>(w.raised) * kHoverWaveStep) > now)
            return;
        Egg* e = w.eggs[w.raised++].get();
        if (e) e->EggLevitating(true);
    }
}

void EggController::RemoveEggFromList(Egg& egg) {
    const auto it = std::find_if(eggs.begin(), eggs.end(),
                                 [&](const ec::Ref<Egg>& e) { return e.get() == &egg; });
    // Taken before the erase below invalidates the iterator. An egg that is not in the list gets
    // -1 and still goes through the rest; just the erase is skipped.
    const int index = it == eggs.end() ? -1 : static_cast<int>(it - eggs.begin());

    if (GMgr* gm = GMgr::Instance())
        gm->SetCollectedCurrencyDuringRun(gm->CollectedCurrencyDuringRun() - egg.moneyEarnedForEgg);

    // The loss shows at the egg as it leaves, in the lost-money colour.
    if (GamePool* pool = GamePool::Instance())
        if (ec::GameObject* go = pool->Spawn("CashPopup"))
            if (CashPopup* popup = go->GetComponent<CashPopup>()) {
                popup->value = -egg.moneyEarnedForEgg;
                popup->textColor = Const::Colors().EnemyHealthbar;
                popup->Initialize(egg.transform().position());
            }

    if (it != eggs.end()) eggs.erase(it);
    egg.gameObject().SetTag("Egg");
    egg.transform().SetParent(nullptr);
    egg.attachedToPlayer = false;
    egg.isMainEgg = false;
    egg.EggLevitating(false);
    TraceEgg("removed", index, egg);

    // Runs after the erase, so the main flag passes to whichever egg is now at the front.
    SetNewMainEgg();
}

void EggController::SetNewMainEgg() {
    if (eggs.empty()) return;
    if (Egg* first = eggs.front().get()) first->isMainEgg = true;
}

void EggController::EggTouchedObstacle(Egg& egg) {
    const auto it = std::find_if(eggs.begin(), eggs.end(),
                                 [&](const ec::Ref<Egg>& e) { return e.get() == &egg; });
    if (it == eggs.end()) return;
    const int index = static_cast<int>(it - eggs.begin());
    TraceEgg("obstacle", index, egg);
    // Removal closes the gap, so the same index now names the first egg behind. With five eggs and
    // a hit on index 2, old eggs 3 and 4 become 2 and 3 and are thrown, leaving 0 and 1.
    DetachAndRemoveEgg(egg);
    DetachEggs(index);
}

void EggController::DetachAndRemoveEgg(Egg& egg) {
    RemoveEggFromList(egg);
    // Moved only after the removal, since the money popup is spawned at the egg's position and
    // must appear where it was hit.
    egg.transform().SetPosition(kOutOfSight);
}

void EggController::DetachEggs(int index) {
    // Going from the back means each erase leaves the indexes still to be visited untouched. Dead
    // references are dropped on the way.
    for (int j = EggCount() - 1; j >= index && j >= 0; --j) {
        Egg* egg = eggs[static_cast<size_t>(j)].get();
        if (!egg) {
            eggs.erase(eggs.begin() + j);
            continue;
        }
        // Must precede the throw: it clears the parent and attachedToPlayer, so neither the
        // train's motion nor LateUpdate drags the egg during its jump.
        RemoveEggFromList(*egg);
        ThrowEggAway(*egg);
        TraceEgg("thrown", j, *egg);
    }
}

void EggController::ThrowEggAway(Egg& egg) {
    const glm::vec3 p = egg.transform().position();
    const float x = ec::Random::Range(-3.5f, 3.5f);
    // The landing spot is 2 to 6 units further along the track, on the side of the runner's front,
    // as the train trails towards negative z.
    const float z = ec::Random::Range(p.z + 2.f, p.z + 6.f);
    ec::Tweens::Jump(egg.transform(), {x, 0.f, z}, 1.f, 1, 0.5f);
}

void EggController::ChangeEggs() {
    GMgr* gm = GMgr::Instance();
    if (!gm) return;
    const auto& materials = Const::Materials().eggPrimaryMaterials;
    const float level = Storage::PlayerEggLevel();
    const int m = EggMaterialIndex(level, static_cast<int>(materials.size()));
    for (size_t i = 0; i < gm->eggsOnLevel.size(); ++i) {
        Egg* egg = gm->eggsOnLevel[i].get();
        if (!egg) continue;
        if (m >= 0)
            if (ec::MeshRenderer* r = egg->eggMeshRenderer.get())
                r->sharedMaterial = materials[static_cast<size_t>(m)];
        const ec::GameObject* body = egg->eggObject.get();
        // The body can be offset from the egg's root, so the hop lands where the egg is seen.
        const glm::vec3 bodyPos = body ? body->transform().position() : egg->transform().position();
        // Hops start 0.06 s apart by list position, so egg 5 waits 0.3 s; an empty entry still
        // uses up its turn.
        ec::Tweens::Jump(egg->transform(), {bodyPos.x, 0.f, bodyPos.z}, 0.7f, 1, 0.5f)
            .SetDelay(static_cast<float>(i) * 0.06f);
        egg->eggLevel = level;
    }
}

void EggController::OnLevelLoad() {
    // A wave the last level's pick-ups scheduled would cut the main egg's hop onto the new track.
    CancelInvoke(kHoverWave);
    ReserveRoomForAmberPieces();
    Egg* main = mainEgg.get();
    if (!main) return;
    if (ec::GameObject* old = main->amberObject.get()) ec::Destroy(old);
    main->amberObject = nullptr;
    main->amberMeshRenderers.clear();
    if (!amberObject) return;
    ec::GameObject* shell = amberObject.Instantiate(
        main->transform().position(), glm::quat(1.f, 0.f, 0.f, 0.f), &main->transform());
    if (!shell) return;
    main->amberObject = shell;
    const auto& pieces = shell->transform().children();
    for (size_t i = 0; i < 4 && i < pieces.size(); ++i)
        main->amberMeshRenderers.emplace_back(
            pieces[i]->gameObject().GetComponent<ec::MeshRenderer>());
    main->UpdateAmberMaterials();
}

void EggController::ReserveRoomForAmberPieces() {
    // The pieces of a broken shell join the level (Egg::DetachAmberChildren); its room for them
    // is set aside now, while the level loads, and not in the frame a gate breaks a shell.
    const GMgr* gm = GMgr::Instance();
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    if (!level) return;
    ec::GameObject& root = level->gameObject();
    const auto shells = static_cast<int>(gm->eggsOnLevel.size()) + 1;
    root.ReserveChildren(root.transform().childCount() + kAmberPieces * shells);
}

void EggController::TraceEgg(const char* what, int index, const Egg& egg) {
    if (!ec::Trace::IsOpen()) return;
    ec::Trace::Record("egg", {{"what", what},
                              {"index", index},
                              {"level", egg.eggLevel},
                              {"money", egg.moneyEarnedForEgg}});
}
