// Analytics and social-network start-up, and the progression events.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PersistenceFixtures.h"
#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Social.h"
#include "game/persistence/Storage.h"
#include "game/services/FBMgr.h"
#include "game/services/GAMgr.h"
#include "support/ContentFixture.h"

namespace {

using Names = std::vector<std::string>;

// Creates analytics and social managers in a real engine whose backends are replaced by test
// doubles, and checks what reaches those doubles. The managers do their start-up work inside
// AddComponent, so backends and their state have to be set before a manager is created. The
// analytics double records calls. The social one also keeps the callbacks it is given, so a test
// decides when, and with what result, the SDK answers.
const std::vector<std::pair<std::string, std::string>> kScenes = {
    {"scenes/First.json", R"({"kind": "scene", "objects": []})"},
    {"scenes/Next.json", R"({"kind": "scene", "objects": []})"},
};

class StartUpTest : public persisttest::FreshSave {
protected:
    void SetUp() override {
        ec::Analytics::SetBackend(&analytics);
        ectest::LoadOrFail(engine, kScenes);
        ASSERT_TRUE(engine.StartScene("First"));
    }
    void TearDown() override {
        // Both global pointers are cleared here, while the doubles they point to, which are
        // fixture members, still exist. The derived social fixture relies on this too.
        ec::Analytics::SetBackend(nullptr);
        ec::Social::SetBackend(nullptr);
    }
    // Loads the next scene and reports whether the object came through it.
    bool SurvivesSceneLoad(ec::GameObject* go) {
        // The reference turns false if the scene change destroys the object, where a raw pointer
        // would dangle.
        ec::Ref<ec::GameObject> ref(go);
        engine.world().scenes().LoadScene("Next");
        engine.Frame(1.f / 60);
        return static_cast<bool>(ref);
    }

    ec::RecordingAnalytics analytics;
    ec::Engine engine;
};

TEST_F(StartUpTest, AnalyticsStartsOnceAndItsManagerOutlivesTheScene) {
    ec::GameObject* go = engine.world().CreateGameObject("GA");
    go->AddComponent<GAMgr>();
    // Already 1 before any frame has run, so start-up does not wait for the first update.
    EXPECT_EQ(analytics.initializations, 1);
    EXPECT_TRUE(ec::Analytics::isInitialized());
    EXPECT_TRUE(SurvivesSceneLoad(go));
    EXPECT_EQ(analytics.initializations, 1);
}

// A level's start carries the completed-level count before the landing raises it, its
// completion the count after.
TEST_F(StartUpTest, ProgressionEventsCarryTheLevelCounterInDecimal) {
    engine.world().CreateGameObject("GA")->AddComponent<GAMgr>();
    GAMgr::SendProgressionEvent(ec::ProgressionStatus::Start);
    // The counter goes from 0 to 1 between the two events, so the start reports "0" and the
    // completion "1".
    Storage::LevelTotal().SetValue(Storage::LevelTotal().Value() + 1);
    GAMgr::SendProgressionEvent(ec::ProgressionStatus::Complete);
    Storage::LevelTotal().SetValue(120);
    GAMgr::SendProgressionEvent(ec::ProgressionStatus::Start);

    ASSERT_EQ(analytics.events.size(), 3u);
    EXPECT_EQ(analytics.events[0].status, ec::ProgressionStatus::Start);
    EXPECT_EQ(analytics.events[0].names, (Names{"world1", "stage1", "0"}));
    EXPECT_EQ(analytics.events[1].status, ec::ProgressionStatus::Complete);
    EXPECT_EQ(analytics.events[1].names, (Names{"world1", "stage1", "1"}));
    EXPECT_EQ(analytics.events[2].names, (Names{"world1", "stage1", "120"}));
}

// A social SDK whose answers the test decides; it calls back only when told to.
class ScriptedSocial final : public ec::SocialBackend {
public:
    // Only stores the callbacks. It leaves initialized alone, so a test can let the SDK answer
    // without having started.
    void Init(std::function<void()> onInitComplete,
              std::function<void(bool)> onVisibility) override {
        ++inits;
        complete = std::move(onInitComplete);
        visibility = std::move(onVisibility);
    }
    bool IsInitialized() const override { return initialized; }
    void ActivateApp() override { ++activations; }

    bool initialized = false;
    int inits = 0, activations = 0;
    std::function<void()> complete;
    std::function<void(bool)> visibility;
};

class SocialStartUpTest : public StartUpTest {
protected:
    void SetUp() override {
        // The base fixture must run first, as it loads the content and starts the scene.
        StartUpTest::SetUp();
        ec::Social::SetBackend(&social);
    }
    // Start-up runs within this call, so a test that wants an SDK already started sets
    // social.initialized beforehand.
    FBMgr* CreateManager(const char* name = "FB") {
        return engine.world().CreateGameObject(name)->AddComponent<FBMgr>();
    }
    ScriptedSocial social;
};

TEST_F(SocialStartUpTest, AnSdkAlreadyStartedOnlyHearsOfTheActivation) {
    social.initialized = true;
    FBMgr* mgr = CreateManager();
    EXPECT_EQ(social.inits, 0);
    EXPECT_EQ(social.activations, 1);
    EXPECT_TRUE(SurvivesSceneLoad(&mgr->gameObject()));
}

TEST_F(SocialStartUpTest, TheActivationIsReportedOnceTheSdkSaysItStarted) {
    CreateManager();
    EXPECT_TRUE(log.Has("Initializing the social SDK"));
    ASSERT_EQ(social.inits, 1);
    ASSERT_TRUE(social.complete && social.visibility);
    EXPECT_EQ(social.activations, 0) << "not before the SDK has answered";

    social.visibility(false);  // the SDK covering the game changes nothing
    // Set before the callback, because the manager asks IsInitialized when the answer arrives and
    // takes that as success or failure.
    social.initialized = true;
    social.complete();
    EXPECT_EQ(social.activations, 1);
    EXPECT_TRUE(log.Has("Social SDK initialized"));
}

TEST_F(SocialStartUpTest, AFailedStartIsLoggedAndReportsNoActivation) {
    CreateManager();
    // The callback carries no result of its own; with initialized still false, the same call
    // counts as a failure.
    social.complete();  // still not initialised
    EXPECT_EQ(social.activations, 0);
    EXPECT_TRUE(log.Has("Failed to initialize the social SDK"));
    EXPECT_FALSE(log.Has("Social SDK initialized"));
}

TEST_F(SocialStartUpTest, ASecondManagerNeitherStartsTheSdkAgainNorCountsTheActivationTwice) {
    social.initialized = true;
    FBMgr* first = CreateManager("First");
    ec::Ref<ec::GameObject> second(&CreateManager("Second")->gameObject());
    // The duplicate's object is removed in the course of this frame, which is why it is held by
    // reference.
    engine.Frame(1.f / 60);
    EXPECT_FALSE(second);
    EXPECT_EQ(FBMgr::Instance(), first);
    EXPECT_EQ(social.activations, 1);
}

TEST_F(SocialStartUpTest, AnSdkAnsweringAfterTheManagerIsGoneIsIgnored) {
    FBMgr* mgr = CreateManager();
    engine.world().DestroyNow(mgr->gameObject());
    // With the SDK reported as started, a living manager would report an activation here. The
    // expected 0 therefore shows that the callbacks noticed the manager was gone, not that the
    // start failed.
    social.initialized = true;
    social.complete();
    social.visibility(true);
    EXPECT_EQ(social.activations, 0);
}

}  // namespace
