// The autoplay bot at the upgrade buttons of the start screen: it learns where they are once per
// scene, so a scene loaded again (every button made anew) must not leave it pressing the old ones.

#include <gtest/gtest.h>

#include <cstdint>

#include "app/AutoplayBot.h"
#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/persistence/Storage.h"
#include "support/GameHarness.h"

namespace {

TEST(AutoplayUpgradesTest, TheBotBuysWithTheNewButtonsAfterTheSceneIsLoadedAgain) {
    ectest::GameHarness game;
    ASSERT_TRUE(game.Start("Corvex_MainScene")) << game.contentErrors();
    AutoplayBot bot;
    bot.Attach(*game.engine->GetSubsystem<ec::InputSystem>());
    constexpr int64_t kRich = 1'000'000'000'000;
    Storage::SetCurrencyMain(kRich);
    ASSERT_TRUE(game.RunUntil([] { return Storage::CurrencyMain() < kRich; }, 20.f))
        << "no upgrade bought in the first scene";

    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        ASSERT_TRUE(game.engine->world().scenes().LoadSceneNow("Corvex_MainScene"));
        // The new scene pays the offline earnings, which the bot collects; then less money than
        // at its last press, so that it does not take that press for one that bought nothing.
        const int64_t before = Storage::CurrencyMain();
        game.RunUntil([&] { return Storage::CurrencyMain() != before; }, 5.f);
        Storage::SetCurrencyMain(before / 2);
        const int bought = bot.report().upgradesBought;
        const int64_t balance = Storage::CurrencyMain();
        ASSERT_TRUE(game.RunUntil(
            [&] {
                return bot.report().upgradesBought > bought && Storage::CurrencyMain() < balance;
            },
            20.f))
            << "no upgrade bought in the scene loaded again";
    }
}

}  // namespace
