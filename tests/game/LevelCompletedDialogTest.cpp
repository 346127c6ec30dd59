// The level-completed dialog as shipped, made by the game manager when the dragon lands: the rows
// drop in and count up, one tap on the claim button sets the balance to what it was when the run
// started plus the earnings, the balance panel counts up to it, and the next level loads behind
// the transition while the dialog closes.

#include <string>

#include "UiFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/core/GMgr.h"
#include "game/persistence/MathUtils.h"
#include "game/persistence/Storage.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/LevelCompletedDialog.h"

namespace {

class LevelCompletedDialogTest : public uitest::InMemorySave, public uitest::UiFixture {
protected:
    void SetUp() override {
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
        BuildHud();
        gm = Make("GMgr")->AddComponent<GMgr>();
        gm->SetEnabled(false);  // levels load only when the dialog asks
        const auto* canvas = engine.assets().Find<ec::Prefab>("DialogCanvas");
        ASSERT_NE(canvas, nullptr);
        ec::Instantiate(*canvas);
        ASSERT_NE(DialogMgr::Instance(), nullptr);
    }
    LevelCompletedDialog* Shown() const {
        const BaseDialog* d = DialogMgr::Instance()->currentDialog.get();
        return const_cast<LevelCompletedDialog*>(dynamic_cast<const LevelCompletedDialog*>(d));
    }
    static std::string Text(const ec::Ref<ec::Text>& t) { return t.get() ? t->GetText() : "?"; }
    // Where a player sees the claim button, in screen pixels.
    glm::vec2 ClaimButtonCentre(LevelCompletedDialog& d) const {
        glm::vec2 corners[4];
        d.buttonPhase1->GetComponent<ec::RectTransform>()->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }

    GMgr* gm = nullptr;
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
        Step();
        LevelCompletedDialog* d = Shown();
        ASSERT_NE(d, nullptr) << "the landing opened the dialog";
        EXPECT_EQ(Storage::LevelTotal().Get(), levelBefore + 1);
        EXPECT_EQ(d->CompletedLevelNumber, levelBefore);
        EXPECT_EQ(Text(d->coinsText_button), "$" + std::to_string(c.run + c.fire));
        EXPECT_TRUE(d->headerWin->activeSelf());
        EXPECT_FALSE(d->headerLose->activeSelf());
        EXPECT_EQ(d->animatedElements1.size(), 4u);
        for (auto& row : d->animatedElements1) EXPECT_EQ(row->transform().localScale().x, 0.f);

        Seconds(2.5f);  // scaled in, rows dropped in, counted up
        EXPECT_EQ(Text(d->coinsText_runner), "+" + MathUtils::FormatNumber(c.run));
        EXPECT_EQ(Text(d->coinsText_fire), "+" + MathUtils::FormatNumber(c.fire));
        EXPECT_EQ(Text(d->coinsText_total), "+" + MathUtils::FormatNumber(c.run + c.fire));
        for (auto& row : d->animatedElements1)
            EXPECT_NEAR(row->transform().localScale().x, 1.f, 1e-4f);
        EXPECT_EQ(Storage::CurrencyMain(), c.changedDuringRun) << "nothing paid before the claim";

        const glm::vec2 at = ClaimButtonCentre(*d);
        Tap(at);
        const int64_t paid = c.before + c.run + c.fire;
        EXPECT_EQ(Storage::CurrencyMain(), paid);
        EXPECT_TRUE(log.Has("CurrencyMain before lvl: " + std::to_string(c.changedDuringRun) +
                            " and after: " + std::to_string(paid)));
        EXPECT_FALSE(d->buttonPhase1->gameObject().activeSelf())
            << "the button goes with the claim";
        EXPECT_FALSE(d->buttonPhase1->ButtonEnabled);
        Storage::SetCurrencyMain(paid + 1);
        Tap(at);
        EXPECT_EQ(Storage::CurrencyMain(), paid + 1) << "a second tap pays nothing";
        Storage::SetCurrencyMain(paid);

        Seconds(1.f);
        EXPECT_EQ(Text(d->coinsUpperValue), MathUtils::FormatNumber(paid))
            << "the balance panel counted up to the new balance";
        EXPECT_FALSE(gm->LevelLoading());
        Seconds(0.6f);  // 1.2 s: the transition; 0.3 s later the load and the dialog's exit
        EXPECT_TRUE(gm->LevelLoading()) << "the next level loads";
        for (int i = 0; i < 128 && gm->LevelLoading(); ++i) Step();
        EXPECT_FALSE(gm->LevelLoading());
        EXPECT_EQ(Shown(), nullptr) << "the dialog closed and is gone";
        EXPECT_EQ(Storage::CurrencyMain(), paid);
    }
}

}  // namespace
