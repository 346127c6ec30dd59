// The boot chain: the one-time resolution change of large displays (with its timeout remembered in
// the store), the loading bar's progress over the three scenes, the second scene's application
// settings, and the developer's confirmation holding the boot.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PersistenceFixtures.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "game/boot/LoadingCanvas.h"
#include "game/boot/ResolutionScript.h"
#include "game/services/DeveloperTools.h"
#include "support/ContentFixture.h"
#include "support/GameHarness.h"

namespace {

constexpr float kDt = 1.f / 60.f;

// The three scenes at their smallest: the boot scene with its camera and a loading bar, the second
// scene with its script, and a main scene that keeps the bar (the game manager is not there to
// remove it).
const std::vector<std::pair<std::string, std::string>> kScenes = {
    {"scenes/Boot.json", R"({"kind": "scene", "objects": [
      {"name": "Camera", "components": [{"type": "Camera"}]},
      {"name": "Boot", "components": [
        {"type": "ResolutionScript", "fields": {"currentCamera": "Camera"}}]},
      {"name": "Bar", "components": [
        {"type": "LoadingCanvas", "fields": {"fill": "Bar/Fill"}}, {"type": "DDOL"}],
       "children": [{"name": "Fill", "components": [
         {"type": "RectTransform"}, {"type": "Image", "fields": {"fillMethod": "Horizontal"}}]}]}]})"},
    {"scenes/Corvex_SecondScene.json",
     R"({"kind": "scene", "objects": [{"name": "Initial", "components": [{"type": "InitialScript"}]}]})"},
    {"scenes/Corvex_MainScene.json", R"({"kind": "scene", "objects": [{"name": "Main"}]})"},
};

class BootChain : public persisttest::FreshSave {
protected:
    void SetUp() override { ectest::LoadOrFail(engine, kScenes); }
    void TearDown() override {
        // What a launch leaves behind for the next test in this process.
        DeveloperTools::DebugMode = false;
        ec::Log::SetEnabled(true);
        ec::Application::Reset();
        ec::Screen::SetSize(540, 960);
    }

    // Starts the boot on a display of the given size. With `display`, sizes the game asks for are
    // taken at the next frame; without, the display never changes.
    void Boot(int width, int height, bool display = true) {
        ec::Screen::SetSize(width, height);
        if (display)
            headless = std::make_unique<ec::HeadlessDisplay>(engine);
        else
            ec::Application::SetResolutionHandler([](int, int, bool) {});
        ASSERT_TRUE(engine.StartScene("Boot"));
        script = engine.world().FindObjectOfType<ResolutionScript>();
        ASSERT_NE(script, nullptr);
    }
    std::string Scene() { return engine.world().scenes().activeScene().name(); }
    void Frame() { engine.Frame(kDt); }
    // Steps until the scene is `name`, at most `limit` seconds; whether it got there.
    bool RunUntilScene(const std::string& name, float limit) {
        const float end = ec::Time::time() + limit;
        while (Scene() != name && ec::Time::time() < end) Frame();
        return Scene() == name;
    }

    ec::Engine engine;
    std::unique_ptr<ec::HeadlessDisplay> headless;
    ResolutionScript* script = nullptr;
};

TEST(BootResolution, LargeDisplaysAreLoweredToSeventyPercentButNotBelow800) {
    struct Case {
        int w, h;
        std::optional<std::pair<int, int>> target;
    };
    const Case cases[] = {
        {720, 1280, std::nullopt},     // small enough
        {800, 1422, std::nullopt},     // at the limit
        {1440, 3040, {{1008, 2128}}},  // 1440 x 0.7 is exactly 1008
        {1080, 2340, {{800, 1733}}},   // 756 would be under 800; 1733.3 truncated
        {801, 1000, {{800, 998}}},     // 998.75 truncated
        {2160, 3840, {{1512, 2688}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        int32_t w = -1, h = -1;
        EXPECT_EQ(ResolutionScript::TargetSize(c.w, c.h, w, h), c.target.has_value());
        if (c.target) {
            EXPECT_EQ(std::make_pair(int(w), int(h)), *c.target);
        }
    }
}

struct DisplayCase {
    const char* what;
    int w, h;
    bool timedOutBefore;   // an earlier launch stored the timeout
    int screenW, screenH;  // what the screen is once the second scene is up
    std::vector<std::string> logs;
    friend std::ostream& operator<<(std::ostream& os, const DisplayCase& c) { return os << c.what; }
};

class BootDisplay : public BootChain, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(BootDisplay, ChangesTheResolutionOnceAndGoesOn) {
    const DisplayCase& c = GetParam();
    if (c.timedOutBefore) store.SetInt(ResolutionScript::ResolutionAlreadyTimedOutKey, 1);
    Boot(c.w, c.h);
    ASSERT_TRUE(RunUntilScene("Corvex_SecondScene", 1.f));
    EXPECT_EQ(ec::Screen::width(), c.screenW);
    EXPECT_EQ(ec::Screen::height(), c.screenH);
    std::vector<std::string> boot;
    for (const auto& line : log.lines)
        if (line.starts_with("Initial screen") || line.starts_with("Setting resolution") ||
            line.starts_with("No need") || line.starts_with("Resolution change"))
            boot.push_back(line);
    std::vector<std::string> expected{"Initial screen resolution: " + std::to_string(c.w) + "/" +
                                      std::to_string(c.h)};
    expected.insert(expected.end(), c.logs.begin(), c.logs.end());
    expected.push_back("Resolution change ended. Loading InitialScene");
    EXPECT_EQ(boot, expected);
    EXPECT_EQ(store.HasKey(ResolutionScript::ResolutionAlreadyTimedOutKey), c.timedOutBefore)
        << "only a timeout stores the key";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, BootDisplay,
    ::testing::Values(
        DisplayCase{"small phone", 720, 1280, false, 720, 1280, {"No need to change resolution."}},
        DisplayCase{"large phone",
                    1440,
                    3040,
                    false,
                    1008,
                    2128,
                    {"Setting resolution to: 1008/2128", "Resolution change successfull"}},
        DisplayCase{"wide phone lowered to the minimum",
                    1080,
                    2340,
                    false,
                    800,
                    1733,
                    {"Setting resolution to: 800/1733", "Resolution change successfull"}},
        DisplayCase{"large phone after an earlier timeout",
                    1440,
                    3040,
                    true,
                    1440,
                    3040,
                    {"No need to change resolution."}}),
    [](const auto& param) {
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(BootChain, ADisplayThatIgnoresTheRequestTimesOutAfterTwoSecondsAndRemembersIt) {
    Boot(1440, 3040, /*display=*/false);
    ec::GameObject& camera = script->currentCamera.get()->gameObject();
    while (ec::Time::time() < 1.5f) Frame();
    EXPECT_EQ(ec::Application::requestedWidth(), 1008);
    EXPECT_EQ(ec::Application::requestedHeight(), 2128);
    EXPECT_TRUE(ec::Application::fullScreen());
    EXPECT_FALSE(camera.activeSelf()) << "the camera is off while the size changes";
    EXPECT_FALSE(script->completed);
    EXPECT_EQ(Scene(), "Boot");
    EXPECT_FALSE(store.HasKey(ResolutionScript::ResolutionAlreadyTimedOutKey));

    // 0.1 s after the start plus the two seconds of the timeout; the boot scene stays a few
    // frames longer while the next scene loads.
    while (!log.Has("Resolution change timeout") && ec::Time::time() < 3.f) Frame();
    ASSERT_EQ(Scene(), "Boot");
    EXPECT_NEAR(ec::Time::time(), 2.1f, 0.05f);
    EXPECT_TRUE(script->completed);
    EXPECT_TRUE(camera.activeSelf());
    EXPECT_EQ(store.GetInt(ResolutionScript::ResolutionAlreadyTimedOutKey, 0), 1);
    // The size arriving late changes nothing: the change has ended once.
    ec::Screen::SetSize(1008, 2128);
    ASSERT_TRUE(RunUntilScene("Corvex_SecondScene", 1.f));
    EXPECT_EQ(log.CountContaining("Resolution change successfull"), 0);
    EXPECT_EQ(log.CountContaining("Resolution change ended"), 1);
}

TEST_F(BootChain, TheBarFillsFromATenthToFullOverTheThreeScenes) {
    Boot(540, 960);
    // Each distinct progress the bar was asked for, in order, with the scene of the frame that
    // asked for it (a scene change happens at the end of its frame).
    struct Step {
        float progress;
        std::string scene;
    };
    std::vector<Step> steps;
    float progressAtWaitEnd = -1.f;
    while (Scene() != "Corvex_MainScene" && ec::Time::time() < 3.f) {
        const std::string scene = Scene();
        Frame();
        const float p = LoadingCanvas::progress();
        if (steps.empty() || p != steps.back().progress) steps.push_back({p, scene});
        if (progressAtWaitEnd < 0.f && ec::Time::time() >= 0.09f)
            progressAtWaitEnd = LoadingCanvas::progress();
    }
    ASSERT_EQ(Scene(), "Corvex_MainScene");
    ASSERT_GE(steps.size(), 4u);
    EXPECT_FLOAT_EQ(steps[0].progress, 0.1f);
    EXPECT_FLOAT_EQ(progressAtWaitEnd, 0.1f) << "0.1 holds through the 0.1 s wait";
    EXPECT_FLOAT_EQ(steps[1].progress, 0.2f) << "the resolution step has ended";
    EXPECT_EQ(steps[1].scene, "Boot");
    bool sawSecond = false;
    for (size_t i = 2; i + 1 < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(steps[i].progress, steps[i - 1].progress) << "it only rises";
        if (steps[i].scene == "Boot") {
            EXPECT_LE(steps[i].progress, 0.4f) << "the second scene's load fills at most to 0.4";
        } else {
            sawSecond = true;
            EXPECT_GE(steps[i].progress, 0.4f) << "the main scene's load starts at 0.4";
            EXPECT_LT(steps[i].progress, 1.f);
        }
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_FLOAT_EQ(steps.back().progress, 1.f) << "full once the main scene is up";
    LoadingCanvas* bar = LoadingCanvas::Instance();
    ASSERT_NE(bar, nullptr) << "the bar came along through both scene changes";
    EXPECT_FLOAT_EQ(bar->fill.get()->GetFillAmount(), 1.f);
}

class BootSettings : public BootChain, public ::testing::WithParamInterface<bool> {};

TEST_P(BootSettings, TheSecondSceneAppliesTheApplicationSettings) {
    const bool developer = GetParam();
    ec::Application::SetTargetFrameRate(-1);
    ec::Application::SetVSyncCount(0);
    ec::Application::SetQualityLevel(3);
    ec::Application::SetSleepTimeout(ec::Application::kNeverSleep);
    if (developer) store.SetInt(ResolutionScript::DeveloperModeForcedByUserKey, 1);
    Boot(540, 960);
    if (developer) script->SetDeveloperConfirmed();
    ASSERT_TRUE(RunUntilScene("Corvex_SecondScene", 1.f));
    EXPECT_EQ(ec::Application::targetFrameRate(), 60);
    EXPECT_EQ(ec::Application::vSyncCount(), 1);
    EXPECT_EQ(ec::Application::qualityLevel(), 0);
    EXPECT_EQ(ec::Application::sleepTimeout(), ec::Application::kSystemSetting);
    EXPECT_FALSE(ec::Input::multiTouchEnabled());
    EXPECT_EQ(ec::Log::IsEnabled(), developer) << "logging stays on only for a developer";
    const ec::TweenSystem* tweens = ec::TweenSystem::Current();
    ASSERT_NE(tweens, nullptr);
    EXPECT_EQ(tweens->tweenCapacity(), 500);
    EXPECT_EQ(tweens->sequenceCapacity(), 300);
}

INSTANTIATE_TEST_SUITE_P(Launches, BootSettings, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Developer" : "Player"; });

// The shipped boot scene, with a press on its confirmation button as a player's finger makes it,
// and its loading bar taken down by the main scene.
TEST(BootConfirmation, ADeveloperBootHoldsAtATenthUntilTheButtonIsPressed) {
    ectest::GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    game.store.SetInt(ResolutionScript::DeveloperModeForcedByUserKey, 1);
    ASSERT_TRUE(game.Start("Boot"));
    const auto scene = [&] { return game.engine->world().scenes().activeScene().name(); };
    game.Seconds(3.f);
    EXPECT_EQ(scene(), "Boot");
    EXPECT_FLOAT_EQ(LoadingCanvas::progress(), 0.1f);
    EXPECT_TRUE(DeveloperTools::DebugMode);

    // A press beside the button does nothing; one on it lets the boot go on.
    game.Down(270.f, 200.f);
    game.Frame();
    game.Up(270.f, 200.f);
    game.Seconds(0.5f);
    EXPECT_EQ(scene(), "Boot");
    game.Down(270.f, 480.f);
    game.Frame();
    game.Up(270.f, 480.f);
    game.Frame();
    const ResolutionScript* script = game.engine->world().FindObjectOfType<ResolutionScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->developerConfirmation);
    game.Seconds(0.09f);
    EXPECT_FLOAT_EQ(LoadingCanvas::progress(), 0.1f) << "the 0.1 s wait after the press";
    ASSERT_TRUE(game.RunUntil([&] { return scene() == "Corvex_SecondScene"; }, 0.5f));
    EXPECT_GE(LoadingCanvas::progress(), 0.2f);
    ASSERT_NE(LoadingCanvas::Instance(), nullptr) << "the bar came along";
    // The game manager takes the bar down as soon as the main scene is up.
    ASSERT_TRUE(game.RunUntil([&] { return scene() == "Corvex_MainScene"; }, 1.f));
    game.Frame();
    EXPECT_EQ(LoadingCanvas::Instance(), nullptr);
    EXPECT_TRUE(game.engine->world().FindObjectsOfType<LoadingCanvas>(true).empty());
    DeveloperTools::DebugMode = false;
    ec::Log::SetEnabled(true);
}

}  // namespace
