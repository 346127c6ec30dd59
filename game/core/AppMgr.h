#pragma once

#include "game/core/ComponentSingleton.h"

// Application-level services the screens ask about.
class AppMgr final : public ComponentSingleton<AppMgr> {
public:
    // True unless the platform reports the network as not reachable.
    static bool HasInternetConnection();
    // Ads are inert in this build: there is never an interstitial to show.
    static void CheckInterstitialAd() {}
};
