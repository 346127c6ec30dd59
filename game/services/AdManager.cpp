/*
 * Answers ad requests without any network behind them: the load queries and the rewarded-video
 * call return false and the other requests have empty bodies. Awake stamps both load-check times
 * and Initialize copies the configured key.
 */
#include "game/services/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

EC_COMPONENT(AdManager, "AdManager") {
    type.Field("appKey", &AdManager::appKey);
}

void AdManager::Awake() {
    ComponentSingleton<AdManager>::Awake();
    // Seconds become milliseconds here: 2.5 s is stored as 2500.
    previousRewardedVideoLoadCheck = ec::Time::time() * 1000.f;
    previousInterstitialLoadCheck = ec::Time::time() * 1000.f;
}

void AdManager::Initialize() {
    if (appKey.empty()) ec::Log::Write("AdManager: no ad network key is configured");
    IS_AppKey = appKey;
}

void AdManager::ToggleBanner(bool) {}
bool AdManager::IsInterstitialLoaded() const {
    return false;
}
void AdManager::ShowInterstitial() {}
bool AdManager::ShowRewardedVideo() {
    return false;
}
bool AdManager::IsRewardedVideoLoaded() const {
    return false;
}
void AdManager::RequestBanner() {}
void AdManager::RequestInterstitial() {}
