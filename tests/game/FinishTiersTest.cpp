// The numbered tiers beyond the finish (numbers, colours and places of the row), the rainbow
// material's blends, the dragon's health bar, and the shipped tiers and finish fire.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GMgr.h"
#include "game/finish/Dragon.h"
#include "game/finish/FinishFire.h"
#include "game/finish/FinishTierRainbowAnimator.h"
#include "game/finish/FinishTiers.h"
#include "game/finish/HealthBar.h"
#include "game/finish/Tier.h"
#include "game/pools/GamePool.h"
#include "support/ContentFixture.h"

namespace {

// The material a block is drawn with, by name.
std::string MaterialOf(const Tier& tier) {
    // Takes the first mesh renderer found at or below the tier, which in the fixture is the one on
    // "Block". The placeholder text turns a missing renderer or material into a failed string
    // comparison instead of a null dereference.
    const auto* r = tier.GetComponentInChildren<ec::MeshRenderer>(true);
    return r && r->sharedMaterial ? r->sharedMaterial->name() : "(none)";
}

// The caller's text is spliced into the FinishTiers fields straight after "zPosIncrement": 8, so
// it must be empty or start with a comma, as in `, "tiersNeeded": 4`. Fields it leaves out fall to
// the component's own defaults.
std::vector<std::pair<std::string, std::string>> TierFiles(const std::string& tiersFields) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"scenes/Tiers.json",
         R"({"kind": "scene", "objects": [{"name": "Tiers", "position": [0, 0, 100],
            "components": [{"type": "FinishTiers", "fields": {"singleTier": "Tier",
                "tierMaterials": ["A", "B", "C"], "zPosIncrement": 8)" +
             tiersFields + R"(}}],
            "children": [{"name": "Tier", "position": [1, 2, 3], "rotation": [0, 30, 0],
                "components": [{"type": "Tier", "fields": {"valueText": "Tier/Label"}}],
                "children": [{"name": "Block", "scale": [6, 0.5, 4],
                              "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "material": "Plain"}}]},
                             {"name": "Label", "components": [{"type": "TextMesh"}]}]}]}]})"}};
    for (const char* m : {"A", "B", "C", "Plain"})
        files.emplace_back(std::string("materials/") + m + ".json",
                           R"({"kind": "asset", "type": "Material", "fields": {}})");
    return files;
}

// The expected colours follow from making each copy of the template first and colouring the block
// before it afterwards. With four more, copy 1 is made plain, then block 0 (the template) becomes
// A; copies 2 to 4 are made from a template that is already A, while blocks 1, 2 and 3 become B, C
// and A. The last block is not coloured itself, so it shows the copied A. With one more, the copy
// was taken before the template was coloured and stays Plain.
TEST(FinishTiersTest, BuildsTheNumberedRowColouringEachBlockBeforeTheNewOne) {
    struct Case {
        const char* what;
        std::string fields;
        std::vector<int32_t> values;
        std::vector<std::string> materials;
    };
    // The defaults seen here are a first value of 10 and a step of 20. A row holds one block more
    // than tiersNeeded, since the template counts as block 0, and zero or less leaves just the
    // template.
    const std::vector<Case> cases = {
        {"four more, defaults",
         R"(, "tiersNeeded": 4)",
         {10, 30, 50, 70, 90},
         {"A", "B", "C", "A", "A"}},
        {"none: the template alone", R"(, "tiersNeeded": 0)", {10}, {"Plain"}},
        {"one: the copy keeps the template's own material",
         R"(, "tiersNeeded": 1)",
         {10, 30},
         {"A", "Plain"}},
        {"editor values replace the defaults",
         R"(, "tiersNeeded": 3, "startingValue": 5, "incrementValue": 3)",
         {5, 8, 11, 14},
         {"A", "B", "C", "A"}},
        {"a negative count makes none", R"(, "tiersNeeded": -2)", {10}, {"Plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ec::Engine engine;
        ectest::LoadOrFail(engine, TierFiles(c.fields));
        ASSERT_TRUE(engine.StartScene("Tiers"));
        auto* tiers = engine.world().FindObjectOfType<FinishTiers>();
        ASSERT_NE(tiers, nullptr);
        ASSERT_EQ(tiers->tiers.size(), c.values.size());

        // The template sits at (1, 2, 3) under an object at (0, 0, 100), so its world position is
        // (1, 2, 103). Later blocks are expected 8 farther along z each: 111, 119 and so on.
        const glm::vec3 start{1.f, 2.f, 103.f};
        EXPECT_EQ(tiers->startingPos, start);
        for (size_t i = 0; i < c.values.size(); ++i) {
            SCOPED_TRACE("block " + std::to_string(i));
            const Tier* tier = tiers->tiers[i].get();
            ASSERT_NE(tier, nullptr);
            EXPECT_TRUE(tier->gameObject().activeInHierarchy());
            EXPECT_EQ(tier->tierValue, c.values[i]);
            ASSERT_NE(tier->valueText.get(), nullptr);
            EXPECT_EQ(tier->valueText->text, std::to_string(c.values[i]));
            EXPECT_EQ(MaterialOf(*tier), c.materials[i]);
            const glm::vec3 p = tier->transform().position();
            EXPECT_FLOAT_EQ(p.x, start.x);
            EXPECT_FLOAT_EQ(p.y, start.y);
            EXPECT_FLOAT_EQ(p.z, start.z + 8.f * static_cast<float>(i));
            if (i == 0) continue;
            // Copies: their own labels, the tag, upright under the row's object.
            EXPECT_NE(tier->valueText.get(), tiers->tiers[0]->valueText.get());
            EXPECT_TRUE(tier->CompareTag("Tier"));
            EXPECT_EQ(tier->transform().parent(), &tiers->transform());
            const glm::quat q = tier->transform().rotation();
            // |w| = 1 means no rotation, whichever sign the quaternion has. A copy that kept the
            // template's 30 degree turn would give cos 15° = 0.966 and fail.
            EXPECT_NEAR(std::abs(q.w), 1.f, 1e-5f);
        }
    }
}

// The animator and the edge's renderer name the same material asset, so the animator's work can be
// read through the renderer. The asset's own grey plays no part in the expected values, as the
// first blend starts from transparent black.
TEST(FinishTiersTest, RainbowBlendsTheSharedMaterialFromTransparentBlackOnGameTime) {
    ec::Engine engine;
    ectest::LoadOrFail(
        engine, {{"materials/Rainbow.json",
                  R"({"kind": "asset", "type": "Material", "fields": {"color": "#808080"}})"},
                 {"scenes/Rainbow.json", R"({"kind": "scene", "objects": [
            {"name": "Animator", "components": [{"type": "FinishTierRainbowAnimator", "fields": {
                "rainbowCubeMaterial": "Rainbow", "colors": ["#FF0000", "#0000FF"], "changeSpeed": 2}}]},
            {"name": "Edge", "components": [{"type": "MeshRenderer", "fields": {"material": "Rainbow"}}]}]})"}});
    ASSERT_TRUE(engine.StartScene("Rainbow"));
    const auto* edge = engine.world().FindObjectOfType<ec::MeshRenderer>();
    ASSERT_NE(edge, nullptr);
    const ec::Material* shared = edge->sharedMaterial;
    ASSERT_NE(shared, nullptr);

    // 1/8 s frames (exact in binary); each blend takes 1/2 s. The two frames from 0.75 run at
    // half speed: the blend follows game time, not frames or real time.
    struct Step {
        double time;
        ec::Color color;
    };
    // changeSpeed 2 makes a blend last 1 / 2 s, so the first is a quarter done at 0.125 and ends
    // at 0.5. The second counts from 0.625: at 0.75 it is 0.125 / 0.5 = a quarter of the way,
    // giving red 0.75 and blue 0.25. The third counts from 1.25 in the same way.
    const std::vector<Step> steps = {
        {0.125, {0.25f, 0.f, 0.f, 0.25f}},  // first blend: from transparent black to red
        {0.25, {0.5f, 0.f, 0.f, 0.5f}},    {0.5, {1.f, 0.f, 0.f, 1.f}},
        {0.625, {1.f, 0.f, 0.f, 1.f}},     // done, held until the next change is due
        {0.75, {0.75f, 0.f, 0.25f, 1.f}},  // second: red to blue
        {0.875, {0.5f, 0.f, 0.5f, 1.f}},   // after the two slowed frames
        {1.0, {0.25f, 0.f, 0.75f, 1.f}},   {1.25, {0.f, 0.f, 1.f, 1.f}},
        {1.375, {0.25f, 0.f, 0.75f, 1.f}},  // third: the list wraps back to red
    };
    double time = 0.0;
    for (const Step& s : steps) {
        while (time < s.time - 1e-9) {
            // The scale has to be set before Frame for that frame to use it. The frames that start
            // at 0.75 and 0.8125 each last 0.125 real seconds but add 0.0625 of game time.
            const bool slowed = time >= 0.75 - 1e-9 && time < 0.875 - 1e-9;
            ec::Time::SetTimeScale(slowed ? 0.5f : 1.f);
            engine.Frame(0.125f);
            time += slowed ? 0.0625 : 0.125;
        }
        SCOPED_TRACE("game time " + std::to_string(s.time));
        EXPECT_NEAR(shared->color.r, s.color.r, 1e-5f);
        EXPECT_NEAR(shared->color.g, s.color.g, 1e-5f);
        EXPECT_NEAR(shared->color.b, s.color.b, 1e-5f);
        EXPECT_NEAR(shared->color.a, s.color.a, 1e-5f);
    }
    // The scale is set through a static call, not on this engine, so it is put back to 1 before
    // other tests run.
    ec::Time::SetTimeScale(1.f);
    EXPECT_EQ(edge->sharedMaterial, shared) << "the shared asset changed, not a copy";
    EXPECT_FALSE(edge->hasInstanceMaterial());
}

TEST(FinishTiersTest, RainbowWithoutColoursLeavesTheMaterialAlone) {
    ec::Engine engine;
    ectest::LoadOrFail(
        engine, {{"materials/Rainbow.json",
                  R"({"kind": "asset", "type": "Material", "fields": {"color": "#808080"}})"},
                 {"scenes/Rainbow.json", R"({"kind": "scene", "objects": [
            {"name": "Animator", "components": [{"type": "FinishTierRainbowAnimator", "fields": {
                "rainbowCubeMaterial": "Rainbow", "colors": []}}]}]})"}});
    ASSERT_TRUE(engine.StartScene("Rainbow"));
    // Three frames are enough to show a blend that should not have begun: blends start from
    // transparent black, so alpha would leave 1 straight away.
    for (int i = 0; i < 3; ++i) engine.Frame(0.125f);
    const auto* material = engine.assets().Find<ec::Material>("Rainbow");
    ASSERT_NE(material, nullptr);
    EXPECT_NEAR(material->color.r, 128.f / 255.f, 1e-5f);
    EXPECT_EQ(material->color.a, 1.f);
}

TEST(FinishTiersTest, HealthBarStartsHiddenShowsItsShareAndFacesTheMainCamera) {
    ec::MemoryKeyValueStore store;
    // The store is declared before the engine and so outlives it, staying current while the
    // world's objects are destroyed.
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
    GMgr* gm = engine.world().CreateGameObject("GMgr")->AddComponent<GMgr>();
    gm->SetEnabled(false);
    ec::GameObject* cameraObject = engine.world().CreateGameObject("Camera");
    auto* camera = cameraObject->AddComponent<ec::Camera>();
    cameraObject->transform().SetRotation(glm::quat(glm::radians(glm::vec3(20.f, 35.f, 0.f))));
    gm->mainCamera = camera;

    Dragon* dragon = engine.world().CreateGameObject("Dragon")->AddComponent<Dragon>();
    ec::GameObject* barObject = engine.world().CreateGameObject("HealthBar");
    auto* group = barObject->AddComponent<ec::CanvasGroup>();
    ec::GameObject* fillObject = engine.world().CreateGameObject("Fill");
    fillObject->transform().SetParent(&barObject->transform(), false);
    auto* fill = fillObject->AddComponent<ec::Image>();
    fill->SetFillAmount(1.f);
    // HealthBar is added after the CanvasGroup because it finds the group on its own object when
    // it is created; nothing here assigns canvasGroup.
    HealthBar* bar = barObject->AddComponent<HealthBar>();
    EXPECT_EQ(bar->canvasGroup.get(), group);
    EXPECT_EQ(group->alpha, 0.f) << "hidden when created";
    bar->dragon = dragon;
    bar->Foreground = fill;

    struct Case {
        float max, current, alpha, fill;
    };
    // The order matters: 0 of 100 hides the bar, so 100 of 100 must bring it back. A maximum of 0
    // must give an empty, hidden bar rather than the undefined share 0 / 0.
    for (const Case& c : {Case{100.f, 50.f, 1.f, 0.5f}, Case{100.f, 0.f, 0.f, 0.f},
                          Case{100.f, 100.f, 1.f, 1.f}, Case{0.f, 0.f, 0.f, 0.f}}) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.max));
        dragon->MaxHP = c.max;
        dragon->CurrentHP = c.current;
        bar->OnHealthChanged();
        EXPECT_EQ(group->alpha, c.alpha);
        EXPECT_FLOAT_EQ(fill->GetFillAmount(), c.fill);
    }
    dragon->MaxHP = 100.f;
    dragon->CurrentHP = 0.f;
    bar->OnBattleStart();
    EXPECT_EQ(group->alpha, 1.f) << "a battle start shows the bar even when empty";
    bar->Hide();
    EXPECT_EQ(group->alpha, 0.f);

    engine.Frame(1.f / 60.f);
    // Its face (the back of a flat sign) looks the way the camera looks, upright in its frame.
    const glm::quat cam = cameraObject->transform().rotation();
    const glm::quat own = barObject->transform().rotation();
    const glm::vec3 view = cam * glm::vec3(0.f, 0.f, -1.f);
    const glm::vec3 back = own * glm::vec3(0.f, 0.f, -1.f);
    const glm::vec3 up = own * glm::vec3(0.f, 1.f, 0.f);
    const glm::vec3 camUp = cam * glm::vec3(0.f, 1.f, 0.f);
    // Matching both the view direction and the up vector fixes the whole rotation, roll included,
    // without minding that q and -q are the same turn.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(back[k], view[k], 1e-4f);
        EXPECT_NEAR(up[k], camUp[k], 1e-4f);
    }
}

// Loads the real content folder into a new engine for each test, so a material changed by one test
// does not reach the next. A failed load ends the test in SetUp, before its body runs.
class ShippedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
    }
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
};

TEST_F(ShippedContentTest, TheTiersPrefabBuildsAReadableColouredRowWithARainbowEdge) {
    const auto* prefab = engine.assets().Find<ec::Prefab>("FinishTiers");
    ASSERT_NE(prefab, nullptr);
    ec::GameObject* root = ec::Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    auto* tiers = root->GetComponent<FinishTiers>();
    ASSERT_NE(tiers, nullptr);
    // At least five more blocks take the row through all three materials and back to the first. It
    // also guarantees that the last copy was made after the template was coloured, which the
    // expected last material below depends on.
    ASSERT_GE(tiers->tiersNeeded, 5);
    ASSERT_EQ(tiers->tiers.size(), static_cast<size_t>(tiers->tiersNeeded) + 1);
    ASSERT_EQ(tiers->tierMaterials.size(), 3u);
    for (size_t i = 0; i < tiers->tiers.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        const Tier* tier = tiers->tiers[i].get();
        ASSERT_NE(tier, nullptr);
        const int32_t value =
            tiers->startingValue + static_cast<int32_t>(i) * tiers->incrementValue;
        EXPECT_EQ(tier->tierValue, value);
        ASSERT_NE(tier->valueText.get(), nullptr);
        EXPECT_EQ(tier->valueText->text, std::to_string(value));
        EXPECT_GE(tier->valueText->characterSize, 1.f) << "readable from the dragon's camera";
        if (i > 0) {
            EXPECT_FLOAT_EQ(
                tier->transform().position().z - tiers->tiers[i - 1]->transform().position().z,
                tiers->zPosIncrement);
        }
        // Block i takes material i % 3 once its follower has been made. The last block has no
        // follower and keeps the colour it copied from the template, material 0.
        const std::string expected = i + 1 < tiers->tiers.size()
                                         ? tiers->tierMaterials[i % 3]->name()
                                         : tiers->tierMaterials[0]->name();
        EXPECT_EQ(MaterialOf(*tier), expected);
    }
    // The spacing gives a dragon at 16 units/s a block every half second or so.
    EXPECT_GE(tiers->zPosIncrement, 4.f);
    EXPECT_LE(tiers->zPosIncrement, 16.f);

    auto* rainbow = root->GetComponent<FinishTierRainbowAnimator>();
    ASSERT_NE(rainbow, nullptr);
    ASSERT_NE(rainbow->rainbowCubeMaterial, nullptr);
    EXPECT_GE(rainbow->colors.size(), 3u);
    // The animator rewrites its shared material in place, so a numbered block using the same asset
    // would change colour with the edge.
    for (const ec::Material* m : tiers->tierMaterials) EXPECT_NE(m, rainbow->rainbowCubeMaterial);
    int drawnWithRainbow = 0;
    for (const auto* r : root->GetComponentsInChildren<ec::MeshRenderer>(true))
        drawnWithRainbow += r->sharedMaterial == rainbow->rainbowCubeMaterial;
    EXPECT_GE(drawnWithRainbow, 1);
    engine.Frame(0.25f);
    // Taken by value, since the material's colour is overwritten in place and a reference would
    // compare equal to itself.
    const ec::Color first = rainbow->rainbowCubeMaterial->color;
    engine.Frame(0.25f);
    EXPECT_NE(rainbow->rainbowCubeMaterial->color, first) << "the edge changes colour";
}

TEST_F(ShippedContentTest, TheFinishFireIsPooledAndGoesBackAfterTwoSeconds) {
    engine.world().CreateGameObject("Pool")->AddComponent<GamePool>();
    GamePool* pool = GamePool::Instance();
    ASSERT_NE(pool, nullptr);
    ec::GameObject* fire = pool->Spawn("FinishFire");
    ASSERT_NE(fire, nullptr);
    const auto* finishFire = fire->GetComponent<FinishFire>();
    ASSERT_NE(finishFire, nullptr);
    EXPECT_EQ(finishFire->despawnIn, 2.f);
    // 0.25 is exact in binary, so eight frames sum to 2 without rounding and the fire must still
    // be out at exactly despawnIn. The ninth frame, at 2.25, sends it back.
    for (int frame = 0; frame < 8; ++frame) engine.Frame(0.25f);  // exactly 2 s: not past it
    EXPECT_TRUE(fire->activeSelf());
    engine.Frame(0.25f);
    EXPECT_FALSE(fire->activeSelf()) << "back in the pool";
}

}  // namespace
