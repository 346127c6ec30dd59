#pragma once

#include <cstdint>
#include <string>

#include "engine/reflect/Codec.h"
#include "game/core/ComponentSingleton.h"
#include "game/services/ConcurrentEvent.h"

// Which rewarded placement a reward belongs to.
enum class RewardedAdType : int32_t {
    LVL_FINISHED_X_MONEY = 0,
    LVL_FINISHED_CLAIM_GIFT = 1,
    BUY_MORE_CHEST_KEYS = 2,
    SHOP_EXTRA_GEMS = 3,
    BUY_MORE_BOMBS = 4,
};

enum class AdType : int32_t { REWARDED_VIDEO = 0, INTERSTITIAL = 1, BANNER = 2 };

enum class RewardedAdState : int32_t { LOADED = 0, NOT_LOADED = 1 };

EC_ENUM(RewardedAdType, {"LVL_FINISHED_X_MONEY", RewardedAdType::LVL_FINISHED_X_MONEY},
        {"LVL_FINISHED_CLAIM_GIFT", RewardedAdType::LVL_FINISHED_CLAIM_GIFT},
        {"BUY_MORE_CHEST_KEYS", RewardedAdType::BUY_MORE_CHEST_KEYS},
        {"SHOP_EXTRA_GEMS", RewardedAdType::SHOP_EXTRA_GEMS},
        {"BUY_MORE_BOMBS", RewardedAdType::BUY_MORE_BOMBS});
EC_ENUM(RewardedAdState, {"LOADED", RewardedAdState::LOADED},
        {"NOT_LOADED", RewardedAdState::NOT_LOADED});

// The game's one door to advertising. No ad network is connected: nothing is ever loaded or
// shown, every request does nothing and neither event is ever raised. Callers that grant a
// reward (the shop's free coins) set RewardedAdType and grant it themselves.
class AdManager : public ComponentSingleton<AdManager> {
public:
    // Subscriptions may come from any thread.
    static inline ConcurrentEvent<> OnVideoReward;
    static inline ConcurrentEvent<RewardedAdState> OnVideoRewardStateChanged;

    static constexpr float REWARDED_VIDEO_LOAD_CHECK_INTERVAL_MS = 10000.f;
    static constexpr float REWARED_VIDEO_NOT_LOADING_THRESHOLD = 12000.f;
    static constexpr float INTERSTITIAL_LOAD_CHECK_INTERVAL_MS = 30000.f;
    static constexpr float INTERSTITIAL_NOT_LOADING_THRESHOLD = 30000.f;

    class RewardedVideoListener {};
    class BannerListener {};
    class InterstitialListener {};

    void Awake() override;

    // Takes the ad network's application key from the configuration (appKey).
    void Initialize();
    void ToggleBanner(bool show);
    bool IsInterstitialLoaded() const;
    void ShowInterstitial();
    bool ShowRewardedVideo();  // false: not shown
    bool IsRewardedVideoLoaded() const;

    const std::string& appKeyInUse() const { return IS_AppKey; }

    // The ad network's application key, set in content (never in code).
    std::string appKey;

    bool videoRewarded = false;
    bool videoClosed = false;
    bool videoError = false;
    std::string REWARDED_ID;
    // Milliseconds of game time.
    float previousRewardedVideoLoadCheck = 0.f;
    float previousRewardedVideoLoadSuccess = 0.f;
    float previousInterstitialLoadCheck = 0.f;
    float previousInterstitialLoadSuccess = 0.f;
    bool videoRewardStateChanged = false;
    RewardedAdState rewardedAdState = RewardedAdState::NOT_LOADED;
    // The placement of the reward in progress.
    ::RewardedAdType RewardedAdType = ::RewardedAdType::LVL_FINISHED_X_MONEY;

private:
    void RequestBanner();
    void RequestInterstitial();

    std::string IS_RewardedVideo_Placement_Id;
    std::string IS_Interstitial_Placement_Id;
    std::string IS_Banner_Placement_Id;
    std::string IS_AppKey;
};
