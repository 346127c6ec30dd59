/*
 * Applies the settings in Awake, then runs the scene load as a routine from Start. The routine
 * holds the loaded scene back, moves the bar by elapsed time rather than by real load progress,
 * and releases the scene once the load is far enough along.
 */
#include "game/boot/InitialScript.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/boot/LoadingCanvas.h"
#include "game/services/DeveloperTools.h"

EC_COMPONENT(InitialScript, "InitialScript") {}

void InitialScript::SetApplicationSettings() {
    ec::Application::SetSleepTimeout(ec::Application::kSystemSetting);
    ec::Application::SetTargetFrameRate(kTargetFrameRate);
    ec::Application::SetQualityLevel(0);
    ec::Application::SetVSyncCount(1);
    ec::Application::SetMultiTouchEnabled(false);
    // Logging is only ever switched off here; DebugMode must already be decided, which
    // ResolutionScript does in its Awake.
    if (!DeveloperTools::DebugMode) ec::Application::SetLogEnabled(false);
    ec::Tweens::SetCapacity(kTweenCapacity, kSequenceCapacity);
}

void InitialScript::Awake() {
    SetApplicationSettings();
}

void InitialScript::Start() {
    StartCoroutine(LoadNextSceneCR());
}

ec::Routine InitialScript::LoadNextSceneCR() {
    co_await ec::WaitForSeconds{kStartWait};
    co_await ec::NextFrame{};
    std::shared_ptr<ec::AsyncOperation> load =
        gameObject().world()->scenes().LoadSceneAsync(NEXT_SCENE_NAME);
    if (!load) co_return;  // logged by the scene manager; content checks rule it out
    load->allowSceneActivation = false;
    // The switch destroys this script with its scene before the loop below could see the load
    // done, so the bar is filled from the load's own completion.
    load->completed.Add([](ec::AsyncOperation&) { LoadingCanvas::SetProgress(1.f); });
    sceneLoadingStartTime = ec::Time::time();
    for (;;) {
        if (load->isDone()) {
            LoadingCanvas::SetProgress(1.f);
            co_return;
        }
        const float elapsed = ec::Time::time() - sceneLoadingStartTime;
        // The fill follows the clock: 2 seconds in gives 0.4 + 0.6 * 2 / 8 = 0.55, and the min
        // stops it at 1 from 8 seconds on.
        LoadingCanvas::SetProgress(0.4f +
                                   0.6f * std::min(elapsed, kLoadBarSeconds) / kLoadBarSeconds);
        co_await ec::WaitForSeconds{kProgressInterval};
        // Until this is set the new scene stays inactive, so this script and its loop keep
        // running.
        if (load->progress() >= 0.9f) load->allowSceneActivation = true;
        co_await ec::NextFrame{};
    }
}
