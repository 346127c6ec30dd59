// The developer panel (scene hand-over, wrapper toggle, save wipe) and F5 screenshots.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "PersistenceFixtures.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SaveLocation.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "game/persistence/Storage.h"
#include "game/services/DeveloperTools.h"
#include "game/services/ScreenshotTaker.h"
#include "support/ContentFixture.h"

namespace {

namespace fs = std::filesystem;

// Drives a real engine one frame at a time and reads back what a developer panel and a screenshot
// taker leave behind. The panel tests start a scene, build a panel with two child objects, then
// load another scene, toggle the buttons or wipe the save, and look at which references and stored
// values remain. The screenshot tests push F5 events and compare the recorded paths and the stored
// counter. Both fixtures change process-wide state (the debug flag, the screen size, the capture
// backend, an environment variable), so each one puts it back for the tests that follow.
const std::vector<std::pair<std::string, std::string>> kScenes = {
    {"scenes/Boot.json", R"({"kind": "scene", "objects": []})"},
    {"scenes/Corvex_SecondScene.json", R"({"kind": "scene", "objects": []})"},
    {"scenes/Corvex_MainScene.json", R"({"kind": "scene", "objects": []})"},
};

class DeveloperToolsTest : public persisttest::FreshSave {
protected:
    void SetUp() override {
        // Content has to be loaded first, because StartScene looks the scene up by name.
        ectest::LoadOrFail(engine, kScenes);
        ASSERT_TRUE(engine.StartScene("Boot"));
        ec::GameObject* panel = engine.world().CreateGameObject("DeveloperTools");
        ec::GameObject* buttons = engine.world().CreateGameObject("Buttons");
        ec::GameObject* dispatcher = engine.world().CreateGameObject("EventSystem");
        // As children, both objects share the panel's fate on a scene load or a destroy. A test
        // that wants the dispatcher to outlive the panel must detach it first.
        buttons->transform().SetParent(&panel->transform(), false);
        dispatcher->transform().SetParent(&panel->transform(), false);
        tools = panel->AddComponent<DeveloperTools>();
        tools->buttonsWrapper = buttons;
        tools->eventSystem = dispatcher;
    }
    // DebugMode is static and would otherwise carry over into the next test.
    void TearDown() override { DeveloperTools::DebugMode = false; }
    void Load(const char* scene) {
        // A fatal assertion needs a function returning void, and it leaves only Load, not the
        // calling test.
        ASSERT_TRUE(engine.world().scenes().LoadScene(scene));
        engine.Frame(1.f / 60);  // the scene arrives at the end of this frame
        engine.Frame(1.f / 60);  // and what it destroyed goes at the end of this one
    }

    ec::Engine engine;
    // A plain pointer, good only while the panel lives. Tests that may lose the panel hold an
    // ec::Ref, which turns false when its object is destroyed.
    DeveloperTools* tools = nullptr;
};

// The first two fields are the input and dispatcherKept is the expected outcome. The stream
// operator gives GoogleTest a readable name for a failing case.
struct HandOverCase {
    const char* scene;
    bool debugMode;
    bool dispatcherKept;
    friend std::ostream& operator<<(std::ostream& os, const HandOverCase& c) {
        return os << c.scene << (c.debugMode ? " in developer mode" : " in normal mode");
    }
};

class DeveloperToolsHandOver : public DeveloperToolsTest,
                               public ::testing::WithParamInterface<HandOverCase> {};

// Only the second scene, and only in developer mode, takes over the panel's input dispatcher.
TEST_P(DeveloperToolsHandOver, ThePanelSurvivesAndKeepsItsDispatcherUnlessTheSecondSceneTakesOver) {
    const HandOverCase& c = GetParam();
    // Set after SetUp has built the panel, so the outcome must follow the flag as it stands at the
    // load, not at the panel's creation.
    DeveloperTools::DebugMode = c.debugMode;
    ec::Ref<DeveloperTools> panel(tools);
    Load(c.scene);
    ASSERT_TRUE(panel) << "the panel is kept across scene loads";
    EXPECT_EQ(static_cast<bool>(panel->eventSystem), c.dispatcherKept);
    EXPECT_TRUE(panel->buttonsWrapper);
}

// The second and third cases each change one input of the first: the flag, then the scene.
// Together they show that either condition alone leaves the dispatcher in place.
INSTANTIATE_TEST_SUITE_P(Scenes, DeveloperToolsHandOver,
                         ::testing::Values(HandOverCase{"Corvex_SecondScene", true, false},
                                           HandOverCase{"Corvex_SecondScene", false, true},
                                           HandOverCase{"Corvex_MainScene", true, true}));

// Uses the very combination in which a living panel gives up its dispatcher, so a handler left
// behind would show.
TEST_F(DeveloperToolsTest, ADestroyedPanelNoLongerHearsSceneLoads) {
    DeveloperTools::DebugMode = true;
    ec::Ref<ec::GameObject> dispatcher = tools->eventSystem;
    // Detached and marked to persist, the dispatcher is removed neither with the panel nor by the
    // scene change. That leaves a leftover handler as the one thing that could destroy it.
    dispatcher->transform().SetParent(nullptr, false);
    ec::DontDestroyOnLoad(*dispatcher);
    engine.world().DestroyNow(tools->gameObject());
    Load("Corvex_SecondScene");  // a dangling subscription would reach the freed panel here
    EXPECT_TRUE(dispatcher) << "nothing acted for the destroyed panel";
}

TEST_F(DeveloperToolsTest, ToggleFlipsTheButtonsAndWithoutThemDoesNothing) {
    // Taken before the wrapper reference is cleared below, so the object can still be checked
    // afterwards.
    ec::GameObject* buttons = tools->buttonsWrapper.get();
    tools->ToggleButtonsWrapper();
    EXPECT_FALSE(buttons->activeSelf());
    tools->ToggleButtonsWrapper();
    EXPECT_TRUE(buttons->activeSelf());

    tools->buttonsWrapper = nullptr;
    tools->ToggleButtonsWrapper();
    EXPECT_TRUE(buttons->activeSelf());
}

TEST_F(DeveloperToolsTest, TheWipeDeletesEverySavedValue) {
    Storage::SetCurrencyMain(5'000'000'000);
    Storage::LevelTotal().SetValue(12);
    Storage::SoundEnabled().SetValue(false);
    Storage::SkinHelmet().Unlocked.Set(3, true);
    // These three go straight into the store, past Storage, one for each value type. Clearing only
    // some known properties would leave Entries() non-empty.
    store.SetInt("DeveloperModeForcedByUserKey", 1);
    store.SetString("SavedTimerProperty_FinishTime_potion", "x");
    store.SetFloat("some_other", 1.5f);

    tools->Dev_DeleteSavedData();
    EXPECT_TRUE(log.Has("Dev_DeleteSavedData"));
    EXPECT_TRUE(store.Entries().empty());
    // Reads after the wipe must give the defaults (0, and true for sound). A value still cached in
    // Storage would show up here.
    EXPECT_EQ(Storage::CurrencyMain(), 0);
    EXPECT_EQ(Storage::LevelTotal().Value(), 0);
    EXPECT_TRUE(Storage::SoundEnabled().Value());
    EXPECT_FALSE(Storage::SkinHelmet().Unlocked.Get(3));
}

// XDG_DATA_HOME pointed at a scratch folder for a scope, so that no test writes into the home of
// whoever runs it.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const fs::path& dir) {
        // The old value is copied into a string at once, since setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            had_ = true;
            old_ = old;
        }
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (had_)
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

private:
    // Kept apart from old_, because a variable set to nothing differs from one that is not set.
    bool had_ = false;
    std::string old_;
};

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ec::ScreenCapture::SetBackend(&capture);
        // The size becomes part of the file name, hence the "(1080x1920)" the tests expect.
        ec::Screen::SetSize(1080, 1920);
        engine.world().CreateGameObject("Screenshots")->AddComponent<ScreenshotTaker>();
    }
    void TearDown() override {
        // The backend pointer is global and must be cleared before the capture member is
        // destroyed.
        ec::ScreenCapture::SetBackend(nullptr);
        ec::Screen::SetSize(width_, height_);
    }
    // Delivers one event and runs one frame, so a press and its release land in separate frames.
    void Key(ec::InputEvent::Type type) {
        ec::InputEvent e;
        e.type = type;
        e.key = ec::KeyCode::F5;
        ec::InputSystem::Current()->Push(e);
        engine.Frame(1.f / 60);
    }
    void PressF5() {
        Key(ec::InputEvent::Type::KeyDown);
        Key(ec::InputEvent::Type::KeyUp);
    }

    // Declaration order matters: dataHome builds its path from folder, and being destroyed in
    // reverse order it restores the variable before the folder goes.
    ectest::TempFolder folder;
    ScopedDataHome dataHome{folder.path() / "xdg"};
    ec::RecordingScreenCapture capture;
    // Read while the fixture is constructed, before SetUp changes the size, so TearDown can
    // restore it.
    int width_ = ec::Screen::width(), height_ = ec::Screen::height();
    ec::Engine engine;
};

TEST_F(ScreenshotTest, EachPressSavesTheNextNumberInTheScreenshotsFolderOfTheSaveInUse) {
    auto save = ec::SqliteKeyValueStore::Open(folder.path() / "saves" / "save.db");
    ec::ScopedCurrentStore current(*save);
    // The stored number is the last one used: 41 gives shots 42 and 43, and 43 is what remains
    // stored.
    save->SetInt("screenshot_id", 41);  // numbering goes on from earlier launches

    PressF5();
    engine.Frame(1.f / 60);  // holding or not pressing takes nothing
    PressF5();

    const fs::path dir = folder.path() / "saves" / "screenshots";
    ASSERT_EQ(capture.paths.size(), 2u);
    EXPECT_EQ(fs::path(capture.paths[0]), dir / "screenshot (1080x1920) 42.png");
    EXPECT_EQ(fs::path(capture.paths[1]), dir / "screenshot (1080x1920) 43.png");
    EXPECT_EQ(save->GetInt("screenshot_id", 0), 43);
}

TEST_F(ScreenshotTest, HoldingTheKeyTakesOneScreenshot) {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current(store);
    // No KeyUp follows, so the key stays down through this frame and the ten after it. The counter
    // starts from a missing entry, read as 0, and the single shot is number 1.
    Key(ec::InputEvent::Type::KeyDown);
    for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60);
    EXPECT_EQ(capture.paths.size(), 1u);
    EXPECT_EQ(store.GetInt("screenshot_id", 0), 1);
}

// Without a save file (a store kept in memory) the shots go beside where the default save lives;
// that folder is made if it does not exist yet.
TEST_F(ScreenshotTest, WithoutASaveFileTheDefaultDataFolderIsUsedAndMade) {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current(store);
    PressF5();
    const fs::path dir = folder.path() / "xdg" / "emberclutch" / "screenshots";
    ASSERT_EQ(capture.paths.size(), 1u);
    EXPECT_EQ(fs::path(capture.paths[0]), dir / "screenshot (1080x1920) 1.png");
    EXPECT_TRUE(fs::is_directory(dir));
}

// A fresh run's save lives in a temporary folder that goes when the game closes; its screenshots
// must not go with it.
TEST_F(ScreenshotTest, AFreshSavesShotsGoToTheDataFolderAndOutliveTheSave) {
    auto save = ec::OpenSaveStore("", true);
    // The cast gives access to the path and also proves that this save does have a file, so the
    // data folder is not chosen here for lack of one.
    const auto* file = dynamic_cast<ec::SqliteKeyValueStore*>(save.get());
    ASSERT_NE(file, nullptr);
    const fs::path temporaryFolder = file->path().parent_path();
    // An earlier fresh run's first shot is already there; its number starts again at 1.
    const fs::path dir = folder.path() / "xdg" / "emberclutch" / "screenshots";
    fs::create_directories(dir);
    std::ofstream(dir / "screenshot (1080x1920) 1.png") << "earlier";
    {
        // The block ends the store's time as current before save.reset() destroys it.
        ec::ScopedCurrentStore current(*save);
        PressF5();
    }
    ASSERT_EQ(capture.paths.size(), 1u);
    const fs::path shot = capture.paths[0];
    EXPECT_EQ(shot, dir / "screenshot (1080x1920) 2.png") << "a taken number is passed over";
    // The counter holds the number actually used, not the count of shots: 1 was taken, so one
    // press moves it to 2.
    EXPECT_EQ(save->GetInt("screenshot_id", 0), 2);
    std::string earlier;
    std::ifstream(dir / "screenshot (1080x1920) 1.png") >> earlier;
    EXPECT_EQ(earlier, "earlier");
    std::ofstream(shot) << "png";  // what the renderer would write at the end of the frame
    save.reset();
    EXPECT_FALSE(fs::exists(temporaryFolder)) << "the fresh save is gone";
    EXPECT_TRUE(fs::exists(shot)) << "its screenshot is not";
}

}  // namespace
