// The runner in the main scene plays its shipped running motion from the first frames on.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "game/runner/PlayerController.h"
#include "support/GameHarness.h"

namespace {

TEST(RunnerAnimationTest, TheRunnersBodyRunsWithTheShippedController) {
    ectest::GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    game.Frames(2);
    PlayerController* runner = PlayerController::Instance();
    ASSERT_NE(runner, nullptr);
    ec::Animator* animator = nullptr;
    for (ec::Animator* a : ec::FindObjectsOfType<ec::Animator>())
        if (a->transform().IsChildOf(runner->transform())) animator = a;
    ASSERT_NE(animator, nullptr) << "no animator under the runner";
    ASSERT_NE(animator->controller, nullptr);
    EXPECT_EQ(animator->controller->name(), "RunnerAnimator");
    EXPECT_EQ(animator->currentState(), "Running");

    // Its body hops over half a second of frames.
    const ec::Transform& body = animator->transform();
    float lowest = body.localPosition().y, highest = lowest;
    for (int i = 0; i < 30; ++i) {
        game.Frame();
        lowest = std::min(lowest, body.localPosition().y);
        highest = std::max(highest, body.localPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.05f);
}

}  // namespace
