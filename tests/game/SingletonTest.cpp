// The single-instance bases and the constants asset.

#include <gtest/gtest.h>

#include "GameFlowFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/core/ComponentSingleton.h"
#include "game/core/Const.h"
#include "support/ContentFixture.h"

using Corvex::Constants::Const;

namespace {

// Checks that a single-instance component keeps its first instance and gives way to a new scene's,
// that the constants asset can be found and read by group, and that a second game manager disturbs
// nothing. A small component that counts its start-ups stands in for a real singleton and is
// created from scene content. The last test runs the full game flow instead. Instances and the
// counter are static, so they outlast any one engine.
class Keeper : public ComponentSingleton<Keeper> {
public:
    static inline int startUps = 0;
    void Awake() override {
        // The base registers the instance or schedules the duplicate's removal, then returns
        // normally. Work after it therefore runs for a duplicate too, which is why one scene with
        // two keepers counts 2.
        ComponentSingleton<Keeper>::Awake();
        ++startUps;
    }
};

// Registers the component under the type name the scenes below use. The empty body declares no
// content fields.
EC_COMPONENT(Keeper, "SingletonTestKeeper") {}

const char* kScenes[][2] = {
    {"scenes/One.json", R"({"kind": "scene", "objects": [
        {"name": "First", "components": [{"type": "SingletonTestKeeper"}]},
        {"name": "Second", "components": [{"type": "SingletonTestKeeper"}]}]})"},
    {"scenes/Two.json",
     R"({"kind": "scene", "objects": [{"name": "Next", "components": [{"type": "SingletonTestKeeper"}]}]})"},
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A static counter keeps its value from the previous test.
        Keeper::startUps = 0;
        ectest::LoadOrFail(engine,
                           {{kScenes[0][0], kScenes[0][1]}, {kScenes[1][0], kScenes[1][1]}});
    }
    ec::Engine engine;
};

TEST_F(SingletonTest, TheFirstOneStaysAndADuplicateGoesWithItsObjectAfterItsStartUp) {
    ASSERT_TRUE(engine.StartScene("One"));
    ASSERT_NE(Keeper::Instance(), nullptr);
    EXPECT_EQ(Keeper::Instance()->gameObject().name(), "First");
    EXPECT_EQ(Keeper::startUps, 2) << "the duplicate's own start-up work runs once";
    // Taken before the frame, since the object can no longer be looked up by name afterwards.
    ec::Ref<ec::GameObject> second = engine.world().Find("Second");
    engine.Frame(1.f / 60);
    EXPECT_FALSE(second) << "the duplicate's whole object is destroyed";
    EXPECT_EQ(Keeper::Instance()->gameObject().name(), "First");
}

TEST_F(SingletonTest, TheNextSceneTakesOverAlthoughNothingClearedTheOldOne) {
    ASSERT_TRUE(engine.StartScene("One"));
    // The id is copied because the old component is gone after the load. Comparing ids is also
    // firmer than comparing addresses, which a new object may reuse.
    const int32_t oldId = Keeper::Instance()->GetInstanceID();
    ASSERT_TRUE(engine.world().scenes().LoadScene("Two"));
    engine.Frame(1.f / 60);
    ASSERT_NE(Keeper::Instance(), nullptr);
    EXPECT_NE(Keeper::Instance()->GetInstanceID(), oldId);
    EXPECT_EQ(Keeper::Instance()->gameObject().name(), "Next");
}

TEST(ConstAssetTest, IsFoundOnceLoadedAndEmptyUntilThen) {
    ec::Engine engine;
    // Instance() is null without the asset, yet the group accessors below can still be called and
    // give empty groups.
    EXPECT_EQ(Const::Instance(), nullptr);
    EXPECT_TRUE(Const::Curves().linear.keys().empty()) << "groups read empty without the asset";
    EXPECT_TRUE(Const::Materials().cube.empty());

    ectest::LoadOrFail(engine, {{"Const.json", R"({"kind": "asset", "type": "Const", "fields": {
        "colors": {"AllyHealthbar": "#00FF00"},
        "curves": {"linear": {"keys": [[0, 0], [1, 1]]}},
        "fixedValues": {}, "meshes": {}, "fonts": {}}})"}});
    ASSERT_NE(Const::Instance(), nullptr);
    // The text has no alpha part, and the colour comes out fully opaque.
    EXPECT_EQ(Const::Colors().AllyHealthbar, ec::Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(Const::Curves().linear.Evaluate(0.25f), 0.25f);

    // Unloading it makes the next read search again (and find nothing).
    engine.assets().Unload(Const::Instance());
    EXPECT_EQ(Const::Instance(), nullptr);
}

TEST(ConstAssetTest, EmptyGroupsAcceptNoFields) {
    ec::Engine engine;
    ec::ContentErrors errors;
    EXPECT_FALSE(engine.assets().LoadFiles(
        {{"Const.json",
          R"({"kind": "asset", "type": "Const", "fields": {"fonts": {"title": "x"}}})"}},
        {}, errors));
    // Fatal, because the next line indexes the list. The error's pointer leads to the exact field
    // inside the asset.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].pointer, "/fields/fonts/title");
}

TEST(ConstAssetTest, TheShippedAssetLoadsWithEveryGroup) {
    ec::Engine engine;
    ec::ContentErrors errors;
    ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors))
        << (errors.empty() ? "" : errors[0].ToString());
    ASSERT_NE(Const::Instance(), nullptr);
    EXPECT_FALSE(Const::Materials().eggPrimaryMaterials.empty());
    EXPECT_NE(Const::Materials().brokenEggMaterial, nullptr);
    EXPECT_GE(Const::Curves().linear.length(), 2);
    EXPECT_FLOAT_EQ(Const::Curves().linear.Evaluate(1.f), 1.f);
}

class Waiter : public ec::Component {
public:
    // A negative start value makes the check fail if the coroutine never resumes.
    float resumedAt = -1.f;
    ec::Routine Wait() {
        co_await Const::WFS::POINT_FIVE_SECOND;
        resumedAt = ec::Time::time();
    }
};

TEST(ConstAssetTest, SharedWaitsWaitTheirSeconds) {
    ec::Engine engine;
    auto* w = engine.world().CreateGameObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Wait());
    // 40 frames of 1/60 s make about 0.67 s, enough to pass the half second.
    for (int i = 0; i < 40; ++i) engine.Frame(1.f / 60);
    // A wait can end only on a frame, so the resume may come up to one frame late; the extra 1e-4
    // absorbs rounding in the summed time.
    EXPECT_NEAR(w->resumedAt, 0.5f, 1.f / 60 + 1e-4f);
    EXPECT_FLOAT_EQ(Const::WFS::SECOND.seconds, 1.f);
    EXPECT_FLOAT_EQ(Const::WFS::POINT_ONE_SECOND.seconds, 0.1f);
}

// A second game manager (say, a scene that carries its own) goes at once: it must not start a
// level load of its own, which would put the fade overlay up with nobody left to take it down.
class DuplicateManagerTest : public flowtest::GameFlowFixture {};

TEST_F(DuplicateManagerTest, ADuplicateGameManagerStartsNoSecondLoad) {
    LoadLevels(2);
    BuildScene();
    ASSERT_TRUE(FinishLoad());
    Step(32);
    ASSERT_FALSE(fade->gameObject().activeSelf()) << "the first load has faded out";
    // Kept only to compare identity later: the same level must still be current, not a rebuilt
    // one.
    const Level* level = gm->currentLevel.get();
    const size_t levelsBuilt = ec::FindObjectsOfType<Level>().size();

    ec::Ref<ec::GameObject> duplicate = Make("SecondGMgr");
    ec::Ref<GMgr> second = duplicate->AddComponent<GMgr>();
    // Checked on each frame, not just at the end, so a load that starts and finishes within the
    // loop is caught as well.
    for (int i = 0; i < 40; ++i) {
        Step();
        EXPECT_FALSE(fade->gameObject().activeSelf()) << "frame " << i;
        EXPECT_FALSE(gm->LevelLoading()) << "frame " << i;
    }
    EXPECT_FALSE(duplicate) << "the duplicate's object is gone";
    EXPECT_FALSE(second);
    EXPECT_EQ(GMgr::Instance(), gm);
    EXPECT_EQ(gm->currentLevel.get(), level);
    EXPECT_EQ(ec::FindObjectsOfType<Level>().size(), levelsBuilt);
    // The duplicate must not even ask for a load: a request that was refused would leave this text
    // in the log.
    EXPECT_EQ(log.CountContaining("request ignored"), 0);
}

}  // namespace
