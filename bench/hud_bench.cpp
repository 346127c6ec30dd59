// Cost per frame of the shipped HUD at 1080×1920, one whole engine frame of a world that holds
// only the HUD: idle before the run, and with its counters running as during a run and at the
// finish (the run money, the finish money and the main balance change every frame), with the coin
// burst and the floating message playing over them. Each frame hands the canvases' draw lists
// over as the windowed player's renderer does, so the geometry is built as it is on a screen. The
// goal is under 0.5 ms per frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawLists.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GMgr.h"
#include "game/persistence/MathUtils.h"
#include "game/persistence/Storage.h"
#include "game/runner/Controls.h"
#include "game/ui/ScreenTextAnimation.h"
#include "game/ui/UICoinsAnimation.h"
#include "game/ui/UIMgr.h"

namespace {

constexpr float kDt = 1.f / 60.f;

struct Hud {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
    UIMgr* ui = nullptr;
    UICoinsAnimation* burst = nullptr;
    ec::Canvas* canvas = nullptr;
    std::vector<const ec::UiDrawList*> lists;
    bool ok = false;

    Hud() {
        ec::Log::SetEnabled(false);
        ec::Screen::SetSize(1080, 1920);
        ec::UiSystem::Current()->SetScreenSize({1080, 1920});
        ec::ContentErrors errors;
        if (!engine.LoadContent(ec::FindContentFolder(), errors)) return;
        engine.world().CreateGameObject("Controls")->AddComponent<Controls>();
        const auto* prefab = engine.assets().Find<ec::Prefab>("Hud");
        if (!prefab) return;
        ec::GameObject* hud = ec::Instantiate(*prefab);
        ui = UIMgr::Instance();
        burst = hud->GetComponentInChildren<UICoinsAnimation>(true);
        canvas = hud->GetComponent<ec::Canvas>();
        if (ec::Transform* fade = hud->transform().Find("Transition"))
            fade->gameObject().SetActive(false);
        Storage::LevelTotal().Set(7);
        GMgr::OnLevelLoaded.Raise();
        for (int i = 0; i < 3; ++i) Frame();
        ok = ui && burst && canvas;
    }

    // One frame, its lists taken as a renderer takes them.
    void Frame() {
        engine.Frame(kDt);
        ec::CollectCanvasDrawLists(lists);
        benchmark::DoNotOptimize(lists.data());
    }
};

// Before the run: the level label, the strip, the balance and the start hint, nothing changing.
void BM_HudIdle(benchmark::State& state) {
    Hud hud;
    if (!hud.ok) {
        state.SkipWithError("the HUD did not load");
        return;
    }
    for (auto _ : state) hud.Frame();
    state.counters["vertices"] = double(hud.canvas->drawList().vertices.size());
}
BENCHMARK(BM_HudIdle)->Unit(benchmark::kMicrosecond);

// Every counter changes every frame; a coin burst of 50 starts every 1.5 s and a floating
// message every 3 s, so that both are always playing.
void BM_HudCountersRunning(benchmark::State& state) {
    Hud hud;
    if (!hud.ok) {
        state.SkipWithError("the HUD did not load");
        return;
    }
    hud.ui->cashInHandCanvas->SetActive(true);
    hud.ui->CurrencyDuringFinishPanel->SetActive(true);
    int64_t money = 1234;
    int frame = 0;
    for (auto _ : state) {
        money += 37;
        hud.ui->currencyDuringGameText->SetText("$ " + MathUtils::FormatNumber(money));
        hud.ui->currencyDuringFinishText->SetText("$ " + MathUtils::FormatNumber(money * 3));
        Storage::SetCurrencyMain(money * 7);
        if (frame % 90 == 0)
            hud.burst->Animate(*hud.ui->coinsAnimationTarget, 50, 400.f, frame % 180 == 0);
        if (frame % 180 == 0) ScreenTextAnimation::Animate("Not enough money!", 0.5f, 0.35f);
        ++frame;
        hud.Frame();
    }
    // What the canvas draws in the last frame: more than idle, with the coins and the message.
    state.counters["vertices"] = double(hud.canvas->drawList().vertices.size());
}
BENCHMARK(BM_HudCountersRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
