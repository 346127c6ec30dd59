// The finish coin: rise, shrink, spin, and its return to the pool.

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/pools/GamePool.h"
#include "game/runner/CoinPopup.h"
#include "support/ContentFixture.h"

namespace {

TEST(CoinPopupTest, RisesThenShrinksAlongItsCurvesAndReturnsAfterItsLifetime) {
    ec::Engine engine;
    // Curve keys are pairs of time and value: the rise is complete at 0.75 s, and the shrink takes
    // 0.2 s from full size to 0.
    ectest::LoadOrFail(engine, {
        {"Const.json", R"({"kind": "asset", "type": "Const", "fields": {"curves": {
            "coinAnimationMoveCurve": {"keys": [[0, 0], [0.75, 1]]},
            "coinAnimationScaleCurve": {"keys": [[0, 1], [0.2, 0]]}}}})"},
        {"GamePoolTemplates/Coin.json", R"({"kind": "prefab", "root": {"name": "CoinPopup",
            "components": [{"type": "CoinPopup", "fields": {"poolCount": 1}}]}})"},
        {"scenes/S.json", R"({"kind": "scene", "objects": [{"name": "Pool", "components": [{"type": "GamePool"}]}]})"}});
    ASSERT_TRUE(engine.StartScene("S"));
    // A fixed seed keeps the random travel distance the same from run to run.
    ec::Random::InitState(3);

    GamePool* pool = GamePool::Instance();
    ec::GameObject* go = pool->Spawn("CoinPopup", glm::vec3(0, 1, 0), glm::vec3(0));
    ASSERT_NE(go, nullptr);
    auto* coin = go->GetComponent<CoinPopup>();
    coin->Animate();
    EXPECT_GE(coin->distToTravel, 3.f);
    EXPECT_LE(coin->distToTravel, 6.f);

    const float dt = 0.0625f;  // exact in binary: 32 frames make 2 s, which is not yet past 2 s
    float peakY = 0.f, elapsed = 0.f;
    bool shrank = false;
    // The small margin keeps the loop at 32 frames, the last of which ends at 2 s.
    while (elapsed < 2.0f - 1e-4f) {
        engine.Frame(dt);
        elapsed += dt;
        peakY = std::max(peakY, go->transform().position().y);
        if (coin->ScalingDown) {
            EXPECT_LT(go->transform().localScale().x, 1.f + 1e-5f);
        }
        // Rise and shrink together take about 0.95 s, so after 1 s a coin that does neither has
        // been through both.
        if (!coin->Moving && !coin->ScalingDown && elapsed > 1.f) shrank = true;
        ASSERT_FALSE(pool->POOL.at(1)[0].ready) << "returned before 2 s, at " << elapsed;
    }
    EXPECT_NEAR(peakY, 1.f + coin->distToTravel, 0.05f) << "rises by its travel along the move curve";
    EXPECT_TRUE(shrank);
    EXPECT_NEAR(go->transform().localScale().x, 0.f, 1e-5f) << "ends the scale curve at 0";
    // The 33rd frame takes the age to 2.0625 s, the first value past the lifetime.
    engine.Frame(dt);
    EXPECT_TRUE(pool->POOL.at(1)[0].ready) << "back in the pool the first frame after 2 s";
}

TEST(CoinPopupTest, SpinsTwentyDegreesEveryFrame) {
    ec::Engine engine;
    auto* coin = engine.world().CreateGameObject("Coin")->AddComponent<CoinPopup>();
    // There is no pool in this test, so the lifetime is set far beyond the two frames to keep the
    // coin from trying to return.
    coin->despawnIn = 100.f;
    engine.Frame(1.f / 60);
    // Twice as long as the frame before, yet it adds the same 20 degrees: 20 + 20 = 40.
    engine.Frame(1.f / 30);
    EXPECT_NEAR(coin->transform().localEulerAngles().y, 40.f, 1e-3f) << "per frame, not per second";
}

}  // namespace
