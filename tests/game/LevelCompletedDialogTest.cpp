// The level-completed panel: the amounts counted up, one claim that sets the balance to what it
// was when the run started plus the earnings, and the next level loaded behind the transition.

#include <string>

#include "GameFlowFixture.h"
#include "game/persistence/MathUtils.h"
#include "game/persistence/Storage.h"
#include "game/ui/LevelCompletedDialog.h"

namespace {

class LevelCompletedDialogTest : public flowtest::GameFlowFixture {
protected:
    void SetUp() override {
        LoadLevels(2);
        BuildScene();
        ec::GameObject* d = Make("LevelCompleted");
        d->SetActive(false);
        dialog = d->AddComponent<LevelCompletedDialog>();
        dialog->headerWin = Make("HeaderWin", d);
        dialog->headerLose = Make("HeaderLose", d);
        dialog->buttonPhase1 = Make("Claim", d);
        runnerText = Make("Runner", d)->AddComponent<ec::Text>();
        fireText = Make("Fire", d)->AddComponent<ec::Text>();
        totalText = Make("Total", d)->AddComponent<ec::Text>();
        buttonText = Make("ClaimCaption", d)->AddComponent<ec::Text>();
        dialog->coinsText_runner = runnerText;
        dialog->coinsText_fire = fireText;
        dialog->coinsText_total = totalText;
        dialog->coinsText_button = buttonText;
        gm->levelCompletedDialog = dialog;
        ASSERT_TRUE(FinishLoad());
    }
    void Seconds(float s) { Step(static_cast<int>(s / kDt)); }

    LevelCompletedDialog* dialog = nullptr;
    ec::Text *runnerText = nullptr, *fireText = nullptr, *totalText = nullptr,
             *buttonText = nullptr;
};

TEST_F(LevelCompletedDialogTest, LandingOpensItAndTheClaimPaysBeforeRunPlusEarningsOnce) {
    struct Case {
        const char* what;
        int64_t before, changedDuringRun, run, fire;
    };
    for (const Case& c : {Case{"earnings on top of the balance", 500, 500, 1265, 80},
                          Case{"a balance changed during the run is overwritten", 500, 9000, 40, 2},
                          Case{"nothing earned", 70, 70, 0, 0}}) {
        SCOPED_TRACE(c.what);
        gm->SetBeforeRunCurrency(c.before);
        Storage::SetCurrencyMain(c.changedDuringRun);
        gm->SetCollectedCurrencyDuringRun(c.run);
        gm->SetCollectedCurrencyDuringFinish(c.fire);
        const int64_t levelBefore = Storage::LevelTotal().Get();
        gm->OnDragonLanded();
        ASSERT_TRUE(dialog->IsOpen());
        EXPECT_EQ(Storage::LevelTotal().Get(), levelBefore + 1);
        EXPECT_EQ(dialog->CompletedLevelNumber, levelBefore);
        EXPECT_EQ(buttonText->GetText(), "$" + std::to_string(c.run + c.fire));
        EXPECT_TRUE(dialog->headerWin->activeSelf());
        EXPECT_FALSE(dialog->headerLose->activeSelf());
        Seconds(1.6f);  // scaled in, counted up
        EXPECT_EQ(runnerText->GetText(), "+" + MathUtils::FormatNumber(c.run));
        EXPECT_EQ(fireText->GetText(), "+" + MathUtils::FormatNumber(c.fire));
        EXPECT_EQ(totalText->GetText(), "+" + MathUtils::FormatNumber(c.run + c.fire));
        EXPECT_EQ(Storage::CurrencyMain(), c.changedDuringRun) << "nothing paid before the claim";

        dialog->XMoneyClicked();
        const int64_t paid = c.before + c.run + c.fire;
        EXPECT_EQ(Storage::CurrencyMain(), paid);
        EXPECT_TRUE(log.Has("CurrencyMain before lvl: " + std::to_string(c.changedDuringRun) +
                            " and after: " + std::to_string(paid)));
        EXPECT_FALSE(dialog->buttonPhase1->activeSelf()) << "the button goes with the claim";
        dialog->XMoneyClicked();
        EXPECT_EQ(Storage::CurrencyMain(), paid) << "a second tap pays nothing";

        Seconds(1.1f);
        EXPECT_TRUE(dialog->IsOpen()) << "the panel stays while the coins fly";
        EXPECT_FALSE(gm->LevelLoading());
        Seconds(0.45f);  // 1.2 s: the transition comes; 0.3 s later the load starts
        EXPECT_TRUE(gm->LevelLoading()) << "the next level loads";
        ASSERT_TRUE(FinishLoad());
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_FALSE(dialog->gameObject().activeSelf());
        EXPECT_EQ(Storage::CurrencyMain(), paid);
    }
}

}  // namespace
