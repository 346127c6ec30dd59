// The floating cash amount: its label and placement, and how long a copy stays out of the pool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/pools/GamePool.h"
#include "game/runner/CashPopup.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace {

constexpr float kDt = 1.f / 64.f;  // exact in binary: lifetimes end on whole frames

// The pool holds a single copy, so each hand-out after a return reuses the same object along with
// whatever state it kept.
class CashPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ectest::LoadOrFail(
            engine,
            {{"GamePoolTemplates/CashPopup.json",
              R"({"kind": "prefab", "root": {"name": "CashPopup",
                "components": [{"type": "CashPopup", "fields": {"poolCount": 1, "cashText": "Label"}}],
                "children": [{"name": "Label", "components": [{"type": "Text"}]}]}})"},
             {"scenes/S.json",
              R"({"kind": "scene", "objects": [{"name": "Pool", "components": [{"type": "GamePool"}]}]})"}});
        ASSERT_TRUE(engine.StartScene("S"));
        pool = GamePool::Instance();
        ASSERT_NE(pool, nullptr);
    }

    // A hand-out that yields nothing is passed on as null; callers must check before using the
    // copy.
    CashPopup* Spawn() {
        ec::GameObject* go = pool->Spawn("CashPopup");
        return go ? go->GetComponent<CashPopup>() : nullptr;
    }
    // Finds the copy by object identity in every list of the pool. Its ready flag is true while it
    // waits there and false while it is handed out.
    bool InPool(const CashPopup& popup) const {
        for (const auto& [id, list] : pool->POOL)
            for (const PoolObject& po : list)
                if (po.gob.get() == &popup.gameObject()) return po.ready;
        ADD_FAILURE() << "not a pooled copy";
        return false;
    }
    // Hands out the one copy, initialises it at each of `at` (seconds after hand-out) and returns
    // how long it stayed out of the pool.
    float Life(const std::vector<float>& at) {
        CashPopup* popup = Spawn();
        if (!popup) {
            ADD_FAILURE() << "no copy to hand out";
            return 0.f;
        }
        float elapsed = 0.f;
        size_t next = 0;
        // The ten-second cap ends the loop for a copy that never returns; the 10 it then reports
        // fails the caller's comparison.
        while (elapsed < 10.f) {
            // Calls that are due run before the frame, so a time of 0 counts from the very first
            // frame. The loop catches up when several fall due together.
            for (; next < at.size() && at[next] <= elapsed; ++next)
                popup->Initialize({0.f, 0.f, 0.f});
            engine.Frame(kDt);
            elapsed += kDt;
            if (InPool(*popup)) return elapsed;
        }
        return elapsed;
    }

    ectest::LogCapture log;
    ec::Engine engine;
    GamePool* pool = nullptr;
};

TEST_F(CashPopupTest, EachInitializeAddsASecondAndTheClocksRunAcrossUses) {
    struct Case {
        const char* what;
        std::vector<float> at;
        float life;
    };
    // One copy in the pool, so every row reuses it after the rows before.
    const Case cases[] = {
        {"fresh copy, initialised once", {0.f}, 2.f},
        {"reused copy, initialised once", {0.f}, 1.f},
        {"reused copy, initialised three times", {0.f, 0.25f, 0.5f}, 3.f},
    };
    // The order of rows matters, as only the first meets a fresh copy: it has a second in hand, so
    // one Initialize gives 1 + 1 = 2 s. A reused copy starts with nothing left and gets 1 s per
    // call. The tolerance of half a frame admits exactly one frame count.
    for (const Case& c : cases) EXPECT_NEAR(Life(c.at), c.life, kDt / 2) << c.what;
}

TEST_F(CashPopupTest, FreshCopyInitialisedThreeTimesLivesFourSeconds) {
    // One second in hand plus three added makes 4. The call at 1.5 s still finds the copy out,
    // since the first two had extended its life to 3 s.
    EXPECT_NEAR(Life({0.f, 0.5f, 1.5f}), 4.f, kDt / 2);
}

TEST_F(CashPopupTest, ShowsTheSignedAmountBesideThePosition) {
    struct Case {
        int value;
        glm::vec3 at;
        const char* text;
        glm::vec3 placed;
    };
    // The label stands 4 above and 1 nearer in z. It goes 2 to the right for a positive x and 2 to
    // the left otherwise, so x = 0 gives -2 and x = 0.1 gives 2.1.
    const Case cases[] = {
        {-5, {0.f, 0.f, 0.f}, "$-5", {-2.f, 4.f, -1.f}},
        {12, {0.1f, 1.f, 5.f}, "$12", {2.1f, 5.f, 4.f}},
        {0, {-3.f, 0.5f, 0.f}, "$0", {-5.f, 4.5f, -1.f}},
    };
    for (const Case& c : cases) {
        CashPopup* popup = Spawn();
        ASSERT_NE(popup, nullptr);
        // Amount and colour are set first, because Initialize is what carries them into the label.
        popup->value = c.value;
        popup->textColor = ec::Color(1.f, 0.f, 0.f, 1.f);
        popup->Initialize(c.at);
        ec::Text* label = popup->cashText.get();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color, ec::Color(1.f, 0.f, 0.f, 1.f));
        const glm::vec3 p = popup->transform().position();
        EXPECT_NEAR(p.x, c.placed.x, 1e-5f) << c.text;
        EXPECT_NEAR(p.y, c.placed.y, 1e-5f) << c.text;
        EXPECT_NEAR(p.z, c.placed.z, 1e-5f) << c.text;
        EXPECT_EQ(label->transform().localScale(), glm::vec3(0.f)) << "grows from nothing";
        // Long enough for the label to reach full size, yet shorter than the one second a reused
        // copy lives, so the copy has not gone back on its own.
        for (int i = 0; i < 46; ++i) engine.Frame(kDt);  // 0.72 s
        EXPECT_NEAR(label->transform().localScale().x, 1.f, 1e-4f);
        // The next row needs this copy, as the pool has no other.
        popup->Despawn();
        EXPECT_TRUE(InPool(*popup));
        EXPECT_EQ(popup->value, 0) << "a returned copy forgets its amount";
    }
}

}  // namespace
