#include "game/runner/Obstacle.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "game/core/Const.h"
#include "game/pools/GamePool.h"
#include "game/runner/CashPopup.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/Upgrade.h"

using Corvex::Constants::Const;

EC_COMPONENT(Obstacle, "Obstacle") {}

void Obstacle::Awake() {
    timeToDespawnCashEarnedText = 3.f;
}

void Obstacle::OnTriggerEnter(ec::Collider& other) {
    if (!other.CompareTag("PlayerEgg")) return;
    EggController* train = EggController::Instance();
    // A single egg passes untouched.
    if (!train || train->EggCount() <= 1) return;
    Egg* egg = other.GetComponent<Egg>();
    if (!egg) egg = other.GetComponentInParent<Egg>();
    if (!egg) return;
    // The main egg is never knocked off, so the run always goes on with the front egg: the hit
    // takes the second egg and every egg behind it instead.
    if (egg->isMainEgg || (!train->eggs.empty() && train->eggs.front().get() == egg)) {
        egg = train->eggs.size() > 1 ? train->eggs[1].get() : nullptr;
        if (!egg) return;
    }
    int index = -1;
    for (size_t i = 0; i < train->eggs.size(); ++i)
        if (train->eggs[i].get() == egg) index = static_cast<int>(i);
    if (index < 0) return;
    const int lost = train->EggCount() - index;
    int64_t thrownMoney = 0;
    for (size_t i = static_cast<size_t>(index) + 1; i < train->eggs.size(); ++i)
        if (const Egg* behind = train->eggs[i].get()) thrownMoney += behind->moneyEarnedForEgg;
    train->EggTouchedObstacle(*egg);
    if (ec::Trace::IsOpen())
        ec::Trace::Record("obstacle", {{"index", index},
                                       {"level", egg->eggLevel},
                                       {"amount", egg->moneyEarnedForEgg},
                                       {"eggsLost", lost},
                                       {"thrownAmount", thrownMoney}});
    DisplayCashEarnedText(*egg);
}

void Obstacle::DisplayCashEarnedText(const Egg& egg) {
    timeToDespawnCashEarnedText += 1.f;
    // A pop-up that already went back to the pool is not added to; the burst opens a new one.
    if (eggsGoingThrough && !CashPopupStillOut(cashPopup.get())) cashPopup = ec::Ref<CashPopup>();
    if (!eggsGoingThrough || !cashPopup) {
        eggsGoingThrough = true;
        ec::Log::Write("spawn on Obstacle script");
        GamePool* pool = GamePool::Instance();
        ec::GameObject* go = pool ? pool->Spawn("CashPopup") : nullptr;
        cashPopup = ec::Ref<CashPopup>(go ? go->GetComponent<CashPopup>() : nullptr);
        if (CashPopup* popup = cashPopup.get()) popup->textColor = Const::Colors().EnemyHealthbar;
    }
    // Only the touching egg's money is shown; the thrown eggs' money leaves the tally unseen.
    if (CashPopup* popup = cashPopup.get()) {
        popup->value -= egg.moneyEarnedForEgg;
        popup->Initialize(transform().position());
    }
}

void Obstacle::Update() {
    if (!eggsGoingThrough) return;
    timePassed += ec::Time::deltaTime();
    if (timeToDespawnCashEarnedText <= timePassed) eggsGoingThrough = false;
}
