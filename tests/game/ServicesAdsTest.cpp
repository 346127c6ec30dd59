// The inert ad facade and its thread-safe events.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Time.h"
#include "game/services/AdManager.h"
#include "support/ContentFixture.h"

namespace {

TEST(AdManagerTest, NothingIsEverAvailableAndNoEventIsEverRaised) {
    ec::Engine engine;
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60);
    AdManager* ads = engine.world().CreateGameObject("Ads")->AddComponent<AdManager>();
    ASSERT_EQ(AdManager::Instance(), ads);
    EXPECT_FLOAT_EQ(ads->previousRewardedVideoLoadCheck, ec::Time::time() * 1000.f);
    EXPECT_FLOAT_EQ(ads->previousInterstitialLoadCheck, ec::Time::time() * 1000.f);
    EXPECT_GT(ads->previousRewardedVideoLoadCheck, 0.f);

    int rewards = 0, stateChanges = 0;
    const auto rewardId = AdManager::OnVideoReward.Add([&] { ++rewards; });
    const auto stateId =
        AdManager::OnVideoRewardStateChanged.Add([&](RewardedAdState) { ++stateChanges; });

    ads->Initialize();
    ads->ToggleBanner(true);
    ads->ToggleBanner(false);
    ads->ShowInterstitial();
    ads->RewardedAdType = RewardedAdType::SHOP_EXTRA_GEMS;
    EXPECT_FALSE(ads->ShowRewardedVideo());
    EXPECT_FALSE(ads->IsRewardedVideoLoaded());
    EXPECT_FALSE(ads->IsInterstitialLoaded());
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60);

    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(stateChanges, 0);
    EXPECT_EQ(ads->rewardedAdState, RewardedAdState::NOT_LOADED);
    EXPECT_EQ(ads->RewardedAdType, RewardedAdType::SHOP_EXTRA_GEMS)
        << "the caller's placement is kept";
    AdManager::OnVideoReward.Remove(rewardId);
    AdManager::OnVideoRewardStateChanged.Remove(stateId);
}

// The ad network's key is configuration, not code: it comes from the component's content.
TEST(AdManagerTest, InitializeTakesTheKeyFromContent) {
    ec::Engine engine;
    ectest::LoadOrFail(engine, {{"prefabs/Ads.json", R"({"kind": "prefab", "root": {"name": "Ads",
        "components": [{"type": "AdManager", "fields": {"appKey": "4d2c07a1"}}]}})"}});
    const auto* prefab = engine.assets().Find<ec::Prefab>("Ads");
    ASSERT_NE(prefab, nullptr);
    ec::GameObject* go = ec::Instantiate(*prefab);
    ASSERT_NE(go, nullptr);
    AdManager* ads = go->GetComponent<AdManager>();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->appKeyInUse().empty()) << "nothing is taken before Initialize";
    ads->Initialize();
    EXPECT_EQ(ads->appKeyInUse(), "4d2c07a1");
}

class Shop {
public:
    void OnVideoReward() { ++rewards; }
    void Subscribe() {
        AdManager::OnVideoReward.Remove(this, &Shop::OnVideoReward);
        AdManager::OnVideoReward.Add(this, &Shop::OnVideoReward);
    }
    int rewards = 0;
};

// The shop removes its handler before adding it, so setting up twice never doubles the reward;
// removing one subscriber's handler leaves another's alone.
TEST(ConcurrentEventTest, RemovingByObjectAndMethodTakesOnlyThatSubscription) {
    ConcurrentEvent<> event;
    Shop a, b;
    event.Remove(&a, &Shop::OnVideoReward);  // nothing to remove yet
    event.Add(&a, &Shop::OnVideoReward);
    event.Remove(&a, &Shop::OnVideoReward);
    event.Add(&a, &Shop::OnVideoReward);
    event.Add(&b, &Shop::OnVideoReward);
    event.Raise();
    EXPECT_EQ(a.rewards, 1);
    EXPECT_EQ(b.rewards, 1);

    event.Remove(&a, &Shop::OnVideoReward);
    event.Raise();
    EXPECT_EQ(a.rewards, 1);
    EXPECT_EQ(b.rewards, 2);

    Shop c;
    c.Subscribe();
    c.Subscribe();
    EXPECT_EQ(AdManager::OnVideoReward.SubscriberCount(), 1u);
    AdManager::OnVideoReward.Remove(&c, &Shop::OnVideoReward);
    EXPECT_FALSE(AdManager::OnVideoReward.HasSubscribers());
}

// Many threads subscribing and unsubscribing at once: no change is lost, none is applied twice.
TEST(ConcurrentEventTest, ConcurrentSubscriptionsAreNeitherLostNorDoubled) {
    ConcurrentEvent<int> event;
    constexpr int kThreads = 8, kPerThread = 200;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::vector<ConcurrentEvent<int>::Id> mine;
            for (int i = 0; i < kPerThread; ++i)
                mine.push_back(event.Add([&](int n) { calls += n; }));
            // Every second one goes again, while the other threads are still adding.
            for (int i = 0; i < kPerThread; i += 2) event.Remove(mine[static_cast<size_t>(i)]);
            event.Raise(0);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(event.SubscriberCount(), static_cast<size_t>(kThreads * kPerThread / 2));
    event.Raise(1);
    EXPECT_EQ(calls.load(), kThreads * kPerThread / 2) << "each remaining handler is called once";
}

// A handler that unsubscribes itself during a raise is not called again, and the raise finishes
// the list it started with.
TEST(ConcurrentEventTest, AHandlerMayUnsubscribeWhileBeingRaised) {
    ConcurrentEvent<> event;
    int first = 0, second = 0;
    ConcurrentEvent<>::Id id = 0;
    id = event.Add([&] {
        ++first;
        event.Remove(id);
    });
    event.Add([&] { ++second; });
    event.Raise();
    event.Raise();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
