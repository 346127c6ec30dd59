// What gates do to an egg through TryToUpgrade: amber blocking everything but an amber gate, wing
// steps from the start size the saved egg level gives, one-off attachments, the haptics, and
// hatching from the dragon template the egg's level picks; and the level index behind all of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/finish/Dragon.h"
#include "game/persistence/EggLevel.h"
#include "game/persistence/Storage.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace {

using Call = ec::RecordingHaptics::Call;
// A power of two is exact in binary, so frame times add up without rounding and the frame counts
// below can be turned into seconds.
constexpr float kDt = 1.f / 64.f;

// The saved egg level after `purchases` purchases, summed in single precision as the store does.
float LevelAfter(int purchases) {
    // The additions are repeated on purpose: multiplying 0.08f by the count can round differently
    // and land on the other side of an index boundary.
    float level = 0.f;
    for (int i = 0; i < purchases; ++i) level += 0.08f;
    return level;
}

// The fixture needs no level or runner: it assembles one egg by hand with all its attachments
// hidden and calls TryToUpgrade on it as a gate would. The result is read in three places: the
// return value, which attachment objects are active, and the haptic calls recorded. Saved values
// go to an in-memory store, and the materials and dragon templates come from a small Const asset,
// so the valid indices are known here.
class EggUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder belongs to this fixture while the backend is global, so TearDown resets it.
        ec::Haptics::SetBackend(&haptics);
        const auto dragon = [](const std::string& name) {
            return R"({"kind": "prefab", "root": {"name": ")" + name +
                   R"(", "components": [{"type": "Dragon"}]}})";
        };
        ectest::LoadOrFail(
            engine,
            {{"materials/Amber0.json", R"({"kind": "asset", "type": "Material", "fields": {}})"},
             {"materials/Amber1.json", R"({"kind": "asset", "type": "Material", "fields": {}})"},
             {"materials/Skin0.json", R"({"kind": "asset", "type": "Material", "fields": {}})"},
             {"prefabs/D0.json", dragon("D0")},
             {"prefabs/D1.json", dragon("D1")},
             {"prefabs/D2.json", dragon("D2")},
             {"Const.json", R"({"kind": "asset", "type": "Const", "fields": {
                                        "materials": {"amberMaterials": ["Amber0", "Amber1"],
                                                      "eggSecondaryMaterials": ["Skin0"]},
                                        "templates": {"dragonTemplates": ["D0", "D1", "D2"]}}})"}});
    }
    void TearDown() override { ec::Haptics::SetBackend(nullptr); }

    ec::GameObject* Make(const std::string& name, ec::GameObject* parent = nullptr,
                         bool active = true) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->SetActive(active);
        return go;
    }
    // The variants become hidden children of root, so root has to exist before this is called. The
    // position in the list is the index that the gates choose by.
    std::vector<ec::Ref<ec::GameObject>> Variants(const std::string& what, int n) {
        std::vector<ec::Ref<ec::GameObject>> list;
        for (int i = 0; i < n; ++i) list.emplace_back(Make(what + std::to_string(i), root, false));
        return list;
    }
    // An egg with every attachment, all hidden; with `amber`, encased in a four-piece shell.
    Egg* MakeEgg(bool amber) {
        // root and egg are kept in the fixture as well as returned, so a test holds one egg at a
        // time.
        root = Make("Egg");
        egg = root->AddComponent<Egg>();
        egg->eggObject = Make("Body", root);
        egg->eggMeshRenderer = egg->eggObject->AddComponent<ec::MeshRenderer>();
        egg->wingsObjects = Variants("Wings", 5);
        egg->hornsObjects = Variants("Horns", 3);
        egg->backSpikesObjects = Variants("Spikes", 2);
        egg->standObjects = Variants("Stand", 2);
        egg->elementalsObjects = Variants("Elemental", 3);
        egg->nestObject = Make("Nest", root, false);
        egg->healthyPSObject = Make("Aura", root, false);
        if (amber) {
            ec::GameObject* shell = Make("Amber", root);
            for (int i = 0; i < 4; ++i) {
                ec::GameObject* piece = Make("Piece" + std::to_string(i), shell);
                egg->amberMeshRenderers.emplace_back(piece->AddComponent<ec::MeshRenderer>());
                pieces.push_back(piece->AddComponent<ec::Rigidbody>());
                // The pieces start kinematic and without gravity, so a change to a free body can
                // only come from breaking the shell.
                pieces.back()->isKinematic = true;
                pieces.back()->useGravity = false;
            }
            egg->amberObject = shell;
        }
        return egg;
    }
    static int ShownIndex(const std::vector<ec::Ref<ec::GameObject>>& list) {
        // The result is -1 when nothing is shown. A second active variant fails the test here, so
        // every caller also checks that an upgrade hid the one before.
        int shown = -1;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "more than one variant shown";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }

    ec::MemoryKeyValueStore store;
    // The current store points at the member above and must come after it. Members are destroyed
    // in reverse order, so the engine goes first, while the log, the haptics and the store still
    // exist.
    ec::ScopedCurrentStore current{store};
    ec::RecordingHaptics haptics;
    ectest::LogCapture log;
    ec::Engine engine;
    ec::GameObject* root = nullptr;
    Egg* egg = nullptr;
    std::vector<ec::Rigidbody*> pieces;
};

TEST(EggLevelDerived, WingStartSizeAndBodyMaterialFollowTheStoredSums) {
    struct Row {
        int purchases, index, wingStart;
    };
    // 4 and 5 purchases sum to just below 0.32 and 0.4, so their indices stay at 4 and 5.
    const Row rows[] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0},   {3, 4, 0},  {4, 4, 0},
                        {5, 5, 0}, {6, 6, 1}, {15, 16, 1}, {16, 17, 2}};
    // The rows sit on both sides of each change of the wing start size: index 5 gives 0 and 6
    // gives 1, index 16 still gives 1 and 17 gives 2. The material index wraps around the five
    // materials, so index 16 gives 16 % 5 = 1.
    for (const Row& r : rows) {
        const float level = LevelAfter(r.purchases);
        EXPECT_EQ(Egg::WingStartSize(level), r.wingStart) << r.purchases << " purchases";
        EXPECT_EQ(EggController::EggMaterialIndex(level, 5), r.index % 5)
            << r.purchases << " purchases";
    }
}

TEST(EggHatching, DragonTemplateByWholeLevelFourToATemplate) {
    struct Row {
        float level;
        int templates, index;
    };
    // The level is cut to a whole number, divided by four and wrapped around the templates. So 7.9
    // gives 7 / 4 = 1, and 16 gives 4, which wraps to 1 with three templates. An empty list gives
    // -1 instead of a division by zero.
    const Row rows[] = {{7.9f, 3, 1}, {3.99f, 3, 0}, {16.f, 3, 1},
                        {0.f, 3, 0},  {8.f, 3, 2},   {16.f, 0, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(Egg::DragonTemplateIndex(r.level, r.templates), r.index)
            << r.level << " with " << r.templates << " templates";
}

TEST_F(EggUpgradeTest, AmberBlocksEveryUpgradeUntilAnAmberGateBreaksIt) {
    Level* level = Make("Level")->AddComponent<Level>();
    GMgr* gm = Make("GMgr")->AddComponent<GMgr>();
    // The broken pieces are parented to the manager's current level, so it has to be set before
    // the amber gate.
    gm->currentLevel = level;
    MakeEgg(true);

    // The refusal comes before the haptic and before any attachment changes, unlike the refusals
    // for a wrong index, which still play one.
    EXPECT_FALSE(egg->TryToUpgrade(UpgradeType::Horns, 0));
    EXPECT_EQ(ShownIndex(egg->hornsObjects), -1);
    EXPECT_TRUE(haptics.calls.empty()) << "a blocked upgrade gives no haptic";
    EXPECT_TRUE(egg->WearsAmber());

    EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::Amber, 0));
    EXPECT_EQ(haptics.calls,
              (std::vector<Call>{{Call::Kind::Transient, ec::HapticPreset::Selection, 1.f, 1.f}}));
    // Each piece is let go by physics and moved out of the egg, so it does not travel along with
    // the train.
    for (ec::Rigidbody* piece : pieces) {
        EXPECT_FALSE(piece->isKinematic);
        EXPECT_EQ(piece->transform().parent(), &level->transform())
            << "debris stays with the level";
    }
    EXPECT_TRUE(egg->WearsAmber()) << "the shell hides 0.4 s later";
    ec::Destroy(&gm->gameObject());  // no level loads of its own in this test
    // 24 frames are 0.375 s, just short of the delay of 0.4 s; the 4 frames after them make 0.4375
    // s.
    Step(24);
    EXPECT_TRUE(egg->WearsAmber());
    Step(4);
    EXPECT_FALSE(egg->WearsAmber());

    EXPECT_FALSE(egg->TryToUpgrade(UpgradeType::Amber, 0)) << "no amber left to break";
    EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::Horns, 0));
    EXPECT_GE(ShownIndex(egg->hornsObjects), 0);
}

TEST_F(EggUpgradeTest, WingsGrowFromTheStartSizeOneStepAGateUpToTheLargest) {
    // The level is saved before the egg is made, so the egg has the right start size from its
    // first gate on.
    Storage::SetPlayerEggLevel(0.75f);  // index 10: wing start size 1
    ASSERT_EQ(EggLevel::LevelIndex(Storage::PlayerEggLevel()), 10);
    MakeEgg(false);
    // The first gate shows the start size itself, and only later ones add a step. At 4, the last
    // of the five variants, a further gate changes nothing but still counts as a success.
    for (int expected : {1, 2, 3, 4, 4}) {
        EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::Wings, 0));
        EXPECT_EQ(ShownIndex(egg->wingsObjects), expected);
    }
    // A level load takes the wings off and starts again from the start size.
    GMgr::OnLevelLoaded.Raise();
    // The largest wings were showing before the load, so this also checks that the step counter is
    // reset and not only the display.
    EXPECT_EQ(ShownIndex(egg->wingsObjects), -1);
    EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::Wings, 0));
    EXPECT_EQ(ShownIndex(egg->wingsObjects), 1);
}

TEST_F(EggUpgradeTest, OneOffAttachmentsRefuseASecondGateWhileHornsReroll) {
    MakeEgg(false);
    struct Row {
        UpgradeType type;
        int index;
    };
    // These can be taken once: the second gate returns false and the first choice stays as it was.
    for (const Row r : {Row{UpgradeType::Nest, 0}, Row{UpgradeType::Healthy, 0},
                        Row{UpgradeType::Stand, 1}, Row{UpgradeType::Pool, 2}}) {
        EXPECT_TRUE(egg->TryToUpgrade(r.type, r.index)) << UpgradeTypeName(r.type);
        EXPECT_FALSE(egg->TryToUpgrade(r.type, r.index)) << "second " << UpgradeTypeName(r.type);
    }
    EXPECT_TRUE(egg->nestObject->activeSelf());
    EXPECT_TRUE(egg->healthyPSObject->activeSelf());
    EXPECT_EQ(ShownIndex(egg->standObjects), 1);
    EXPECT_EQ(ShownIndex(egg->elementalsObjects), 2);

    // Horns and spikes accept gate after gate. Which variant appears is not fixed, so the test
    // asks only that exactly one is showing.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::Horns, 0));
        EXPECT_GE(ShownIndex(egg->hornsObjects), 0) << "exactly one horn after each gate";
        EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::BackSpikes, 0));
        EXPECT_GE(ShownIndex(egg->backSpikesObjects), 0);
    }
}

TEST_F(EggUpgradeTest, SellAndIndicesTheEggDoesNotHoldRefuseAfterTheHaptic) {
    MakeEgg(false);
    EXPECT_FALSE(egg->TryToUpgrade(UpgradeType::Sell, 0));
    // The haptic plays although the sale is refused, and at 0.7 it is weaker than the 1.0 of an
    // amber gate.
    EXPECT_EQ(
        haptics.calls,
        (std::vector<Call>{{Call::Kind::Transient, ec::HapticPreset::Selection, 0.7f, 0.7f}}));
    // Valid indices run from 0 to the list size minus one, so 2 is the first index past two
    // stands, and the negative index must be caught as well.
    EXPECT_FALSE(egg->TryToUpgrade(UpgradeType::Stand, 2)) << "two stands";
    EXPECT_FALSE(egg->TryToUpgrade(UpgradeType::Stand, -1));
    EXPECT_FALSE(egg->TryToUpgrade(UpgradeType::Pool, 3)) << "three elementals";
    EXPECT_FALSE(egg->TryToUpgrade(UpgradeType::Egg, 1)) << "one secondary skin";
    EXPECT_EQ(ShownIndex(egg->standObjects), -1);
    EXPECT_EQ(ShownIndex(egg->elementalsObjects), -1);
    // One haptic for the sale and one for each of the four refused indices.
    EXPECT_EQ(haptics.calls.size(), 5u);

    // The same upgrade type works with the one index that exists, and the renderer then holds the
    // very asset from the Const list, not a copy.
    EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::Egg, 0));
    EXPECT_EQ(egg->eggMeshRenderer->sharedMaterial,
              Corvex::Constants::Const::Materials().eggSecondaryMaterials[0]);
}

TEST_F(EggUpgradeTest, AnEggOnAStandRisesOneUnitAndNoLongerHovers) {
    MakeEgg(false);
    // The hover is started first, so the test can show that the stand ends a tween that is already
    // running.
    egg->EggLevitating(true);
    ASSERT_TRUE(ec::Tweens::IsTweening(&egg->transform()));
    EXPECT_TRUE(egg->TryToUpgrade(UpgradeType::Stand, 0));
    // 14 frames are about 0.219 s.
    Step(14);  // past the 0.2 s rise
    EXPECT_NEAR(egg->transform().position().y, 1.f, 1e-4f);
    EXPECT_FALSE(ec::Tweens::IsTweening(&egg->transform()));
    // On a stand a request to hover is ignored. A request to stop must not put the egg back on the
    // ground either, so the height of 1 is checked once more.
    egg->EggLevitating(true);
    EXPECT_FALSE(ec::Tweens::IsTweening(&egg->transform()));
    egg->EggLevitating(false);
    EXPECT_NEAR(egg->transform().position().y, 1.f, 1e-4f);
}

TEST_F(EggUpgradeTest, HatchingHidesTheEggAndMakesADragonOfItsLevel) {
    MakeEgg(false);
    // The nest is switched on first; otherwise its being hidden after the hatching would prove
    // nothing.
    egg->TryToUpgrade(UpgradeType::Nest, 0);
    egg->transform().SetPosition({1.f, 0.f, 140.f});
    // Level 7.9 counts as 7, and 7 / 4 picks template 1, while the dragon itself keeps the full
    // 7.9.
    egg->ChangeEggLevel(7.9f);
    Dragon* dragon = egg->TransformToDragon();
    ASSERT_NE(dragon, nullptr);
    // Only the first two characters are compared, so a suffix added to the name of the new object
    // does not matter.
    EXPECT_EQ(dragon->gameObject().name().substr(0, 2), "D1");
    EXPECT_FLOAT_EQ(dragon->dragonLevel, 7.9f);
    // The dragon comes back already initialized and standing where the egg was, so the caller does
    // not have to set it up.
    EXPECT_TRUE(dragon->Initialized());
    EXPECT_NEAR(glm::length(dragon->transform().position() - glm::vec3(1.f, 0.f, 140.f)), 0.f,
                1e-5f);
    EXPECT_FALSE(egg->eggObject->activeSelf());
    EXPECT_FALSE(egg->nestObject->activeSelf());
    // The level is logged once for the egg and once for the dragon, so a second hatching or a
    // repeated level change would show up here.
    EXPECT_EQ(log.CountContaining("Dragon level "), 1);
    EXPECT_EQ(log.CountContaining("Egg level "), 1);
}

}  // namespace
