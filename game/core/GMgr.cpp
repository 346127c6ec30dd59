/*
 * Drives a level from load to completion. Start and later requests go through LoadLevel, which
 * lets one coroutine run at a time; that coroutine shows the fade, removes the old level, builds
 * the next and raises the load events. RunnerEnd, OnDragonFinishedBurning and OnDragonLanded then
 * mark the later phases, and the last of them totals the money, advances the stored counters and
 * opens the result dialog. The setters of the run and finish tallies also update the HUD text.
 */
#include "game/core/GMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Text.h"
#include "game/boot/LoadingCanvas.h"
#include "game/boot/ScreenLoadTransition.h"
#include "game/core/Const.h"
#include "game/core/GameEvent.h"
#include "game/core/Level.h"
#include "game/finish/Dragon.h"
#include "game/finish/FinishLauncher.h"
#include "game/persistence/OfflineEarnings.h"
#include "game/persistence/Storage.h"
#include "game/runner/EggController.h"
#include "game/services/GAMgr.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/LevelCompletedDialog.h"
#include "game/ui/UIMgr.h"
#include "game/world/Finish.h"

using Corvex::Constants::Const;

// currentLevel and mainCamera are not registered, because LoadLevelCR and Awake fill them at run
// time.
EC_COMPONENT(GMgr, "GMgr") {
    type.Field("finish", &GMgr::finish);
    type.Field("playerTransform", &GMgr::playerTransform);
    type.Field("gameCam", &GMgr::gameCam);
    type.Field("finishLauncher", &GMgr::finishLauncher);
}

namespace {

// An unset or destroyed label is skipped, so the tallies work without a HUD. A value of 250 reads
// "$ 250".
void SetMoneyText(ec::Ref<ec::Text>& label, int64_t value) {
    if (ec::Text* text = label.get()) text->SetText("$ " + std::to_string(value));
}

}  // namespace

void GMgr::Awake() {
    endOfRunner = false;
    mainCamera = ec::Camera::main();
    if (LoadingCanvas* bar = LoadingCanvas::Instance()) ec::Destroy(&bar->gameObject());
    ComponentSingleton<GMgr>::Awake();
    Skin& helmet = Storage::SkinHelmet();
    // Makes skin 0 available and selected at first. Once it is unlocked the block is skipped, so a
    // later choice of skin is not reset.
    if (!helmet.Unlocked.Get(0)) {
        helmet.Unlocked.Set(0, true);
        helmet.SetSelected(0);
    }
    OnLevelLoaded.Add(this, &GMgr::HandleLevelLoaded);
    OnRunStarted.Add(this, &GMgr::HandleRunStarted);
}

// The events are static and outlive this component, so its handlers must come off here. This also
// removes those a duplicate added in its Awake.
void GMgr::OnDestroy() {
    OnLevelLoaded.Remove(this, &GMgr::HandleLevelLoaded);
    OnRunStarted.Remove(this, &GMgr::HandleRunStarted);
}

void GMgr::Start() {
    LoadLevel();
}

void GMgr::Update() {
    ReadDeveloperKeys();
}

void GMgr::ReadDeveloperKeys() {
    if (ec::Input::GetKeyDown(ec::KeyCode::W)) {
        collectedCurrencyTotal_ = 100;
        if (LevelCompletedDialog* dialog = DialogMgr::CreateAndWait<LevelCompletedDialog>()) {
            dialog->Initialize(true, 100, 200);
            dialog->Show();
        }
    }
    // Advances the same two counters as a landed dragon but builds nothing; R then loads the level
    // the new counter selects.
    if (ec::Input::GetKeyDown(ec::KeyCode::V)) {
        Storage::LevelTotal().Increase(1);
        Storage::LevelAttempts().Increase(1);
    }
    if (ec::Input::GetKeyDown(ec::KeyCode::R)) LoadLevel();
}

// Negative input is stored and shown as 0, so -5 gives "$ 0". Without a UIMgr the tally is still
// stored.
void GMgr::SetCollectedCurrencyDuringRun(int64_t v) {
    collectedCurrencyDuringRun_ = v < 0 ? 0 : v;
    if (UIMgr* ui = UIMgr::Instance())
        SetMoneyText(ui->currencyDuringGameText, collectedCurrencyDuringRun_);
}

void GMgr::SetCollectedCurrencyDuringFinish(int64_t v) {
    collectedCurrencyDuringFinish_ = v;
    if (UIMgr* ui = UIMgr::Instance())
        SetMoneyText(ui->currencyDuringFinishText, collectedCurrencyDuringFinish_);
}

// The run tally is not reset here because LoadLevelCR has already zeroed it before raising the
// event.
void GMgr::HandleLevelLoaded() {
    collectedCurrencyTotal_ = 0;
    SetCollectedCurrencyDuringFinish(0);
}

// Keeps a copy of the balance at this moment, so money stored later does not alter it.
void GMgr::HandleRunStarted() {
    beforeRunCurrency_ = Storage::CurrencyMain();
}

void GMgr::LoadLevel() {
    // The flag is set inside the coroutine and stays set through its last wait, so requests are
    // refused until the whole load is over.
    if (levelLoading_) {
        ec::Log::Write("Level load already running; request ignored");
        return;
    }
    StartCoroutine(LoadLevelCR());
}

ec::Routine GMgr::LoadLevelCR() {
    // Cleared however the routine ends: finished, stopped, or its object gone.
    struct LoadingFlag {
        bool& flag;
        explicit LoadingFlag(bool& f) : flag(f) { flag = true; }
        ~LoadingFlag() { flag = false; }
    } loading(levelLoading_);

    if (ScreenLoadTransition* fade = ScreenLoadTransition::Instance()) fade->Show();
    // Gives the fade time to cover the screen before the old level is removed.
    co_await ec::WaitForSeconds{kShowTransitionWait};

    SetCollectedCurrencyDuringFinish(0);
    SetCollectedCurrencyDuringRun(0);
    endOfRunner = false;
    eggsMerged_ = 0;

    if (Level* old = currentLevel.get()) {
        // Eggs are destroyed through their own references, so one that no longer sits under the
        // level's object goes too. References to eggs already gone read as null and are skipped.
        for (auto& egg : old->eggs)
            if (Egg* e = egg.get()) ec::Destroy(&e->gameObject());
        if (ec::GameObject* d = dragon.get()) ec::Destroy(d);
        ec::Destroy(&old->gameObject());
    }
    // A load that interrupts a run finds the previous level's eggs still listed.
    eggsOnLevel.clear();

    if (ec::Transform* player = playerTransform.get()) player->SetPosition({0.f, 0.f, 0.f});

    const auto& levels = Const::Templates().levels;
    if (!levels.empty()) {
        const int n = static_cast<int>(levels.size());
        // Levels repeat in order: with 5 templates a counter of 7 gives index 2. The added n
        // handles a negative counter, as C++ keeps the sign of the remainder: -1 becomes 4.
        const int index = ((Storage::LevelTotal().Get() % n) + n) % n;
        // Instantiating wakes the level, whose Awake appends the main egg and its own eggs to
        // eggsOnLevel. The list must be cleared before this, or the new entries would be lost.
        currentLevel = levels[static_cast<size_t>(index)].Instantiate();
    } else {
        ec::Log::Write("No level templates in Const.Templates.levels");
        currentLevel = nullptr;
    }

    if (EggController* train = EggController::Instance()) {
        // The main egg is kept from level to level, so it is switched on, moved back to the origin
        // and attached again once the old train is emptied.
        train->eggs.clear();
        if (Egg* main = train->mainEgg.get()) {
            main->gameObject().SetActive(true);
            // glm::quat takes w first, so this is the identity rotation.
            main->transform().SetPositionAndRotation({0.f, 0.f, 0.f},
                                                     glm::quat(1.f, 0.f, 0.f, 0.f));
            train->AttachEgg(*main);
        }
        train->ChangeEggs();
    }

    if (Finish* f = finish.get()) f->ResetFinishForNewLevel();

    // Raised only after the level, the train and the finish are reset, so listeners can use them.
    RaiseGameEvent(OnLevelLoaded, "OnLevelLoaded");

    if (ec::VirtualCamera* cam = gameCam.get()) cam->priority = kGameCamPriority;
    SetGameRunning(false);

    co_await ec::WaitForEndOfFrame{};

    RaiseGameEvent(OnAfterLevelLoaded, "OnAfterLevelLoaded");
    if (ScreenLoadTransition* fade = ScreenLoadTransition::Instance()) fade->Hide();
    if (DialogMgr* dialogs = DialogMgr::Instance()) dialogs->HideDialogBackground();
    co_await ec::WaitForSeconds{kAfterLoadWait};

    // Once per launch: the award for the time away, when there is an egg level to pay for.
    OfflineEarnings::Check(firstLevelLoad, GameRunning());
    firstLevelLoad = false;
}

void GMgr::RunnerEnd() {
    if (endOfRunner) return;
    // The list of eggs is emptied after this call, so listeners still find it filled.
    RaiseGameEvent(OnRunnerEnd, "OnRunnerEnd");
    endOfRunner = true;
    eggsOnLevel.clear();
}

void GMgr::OnDragonFinishedBurning() {
    RaiseGameEvent(OnDragonFinishedBurn, "OnDragonFinishedBurn");
}

void GMgr::OnDragonLanded() {
    // Summed before the event so that listeners can read the total: 40 from the run and 60 from
    // the finish give 100. The counters rise after it, so listeners still see the finished level's
    // number.
    collectedCurrencyTotal_ = collectedCurrencyDuringRun_ + collectedCurrencyDuringFinish_;
    RaiseGameEvent(OnDragonLand, "OnDragonLand");
    // The next load picks its template from this counter, so a reload before landing builds the
    // same level again.
    Storage::LevelTotal().Increase(1);
    Storage::LevelAttempts().Increase(1);
    LevelCompletedDialog* dialog = DialogMgr::CreateAndWait<LevelCompletedDialog>();
    ec::Log::Write("Collected during run: " + std::to_string(collectedCurrencyDuringRun_));
    ec::Log::Write("Collected during finish: " + std::to_string(collectedCurrencyDuringFinish_));
    ec::Log::Write("Collected Currency total: " + std::to_string(collectedCurrencyTotal_));
    if (ec::Trace::IsOpen()) {
        // Without a dragon the record carries 0 for its level and flight time.
        const Dragon* d = dragon.get() ? dragon->GetComponent<Dragon>() : nullptr;
        ec::Trace::Record("level", {{"level", Storage::LevelTotal().Get()},
                                    {"run", collectedCurrencyDuringRun_},
                                    {"finish", collectedCurrencyDuringFinish_},
                                    {"total", collectedCurrencyTotal_},
                                    {"dragonLevel", d ? d->dragonLevel : 0.f},
                                    {"eggsMerged", eggsMerged_},
                                    {"flightTime", d ? d->flyTime : 0.f}});
    }
    if (dialog) {
        dialog->Initialize(true, collectedCurrencyDuringRun_, collectedCurrencyDuringFinish_);
        dialog->Show();
    }
    GAMgr::SendProgressionEvent(ec::ProgressionStatus::Complete);
}
