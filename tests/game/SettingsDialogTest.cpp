// The settings dialog as shipped, opened from the start screen's gear: the sound and vibration
// switches (saved, copied for the managers, shown on their icons), the links, the hidden
// developer switch on the version label, and the rows' fly-in.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VibrationMgr.h"
#include "game/boot/ResolutionScript.h"
#include "game/core/GameSettings.h"
#include "game/persistence/Storage.h"
#include "game/services/CorvexConstants.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/ScreenTextAnimation.h"
#include "game/ui/SettingsDialog.h"

namespace {

using Corvex::Constants::CorvexConstants;

// Runs the dialog from the shipped content on an in-memory save, with recorders in place of the
// real browser and vibration, so tests can tap as a player would and then check what was saved,
// shown, opened or buzzed.
class SettingsDialogTest : public uitest::InMemorySave, public uitest::UiFixture {
protected:
    // Content has to be loaded before the prefabs can be looked up by name. The closing step runs
    // a frame with everything in place before a test starts tapping.
    void SetUp() override {
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
        ec::Browser::SetBackend(&browser);
        ec::Haptics::SetBackend(&haptics);
        controls = Make("Controls")->AddComponent<Controls>();
        hud = ec::Instantiate(*engine.assets().Find<ec::Prefab>("Hud"));
        hud->transform().Find("Transition")->gameObject().SetActive(false);  // the fade is over
        ec::Instantiate(*engine.assets().Find<ec::Prefab>("DialogCanvas"));
        Step();
    }
    // Both recorders are members of this fixture, so the static backends must let go of them
    // before it is destroyed. Logging is switched back on because the developer switch test ends
    // with it off, which would otherwise carry over into later tests.
    void TearDown() override {
        ec::Browser::SetBackend(nullptr);
        ec::Haptics::SetBackend(nullptr);
        ec::Log::SetEnabled(true);
    }

    // Not part of SetUp, because a test may first have to change the save or swap in another store
    // for the settings to read from.
    GameSettings* MakeSettings() { return Make("Settings")->AddComponent<GameSettings>(); }
    // Where an element is on the screen: world positions under a screen canvas are pixels.
    static glm::vec2 At(const ec::GameObject& go) { return glm::vec2(go.transform().position()); }
    static ec::GameObject& Child(const ec::Component& root, const std::string& path) {
        ec::Transform* t = root.transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // Taps the gear and waits until the last row has flown in.
    SettingsDialog* OpenFromGear() {
        Tap(At(Child(*UIMgr::Instance(), "BeforeRunUI/SettingsButton")));
        // The cast gives null when no dialog, or one of another type, is open, so callers assert
        // on the result before using it.
        auto* dialog = dynamic_cast<SettingsDialog*>(DialogMgr::Instance()->currentDialog.get());
        Seconds(2.f);
        return dialog;
    }

    ec::RecordingBrowser browser;
    ec::RecordingHaptics haptics;
    ec::GameObject* hud = nullptr;
};

TEST_F(SettingsDialogTest, OpensUndimmedFromTheGearShowingTheSavedSwitches) {
    // Saved before the settings object exists, so the dialog has to pick the value up from the
    // store and not from a toggle.
    Storage::SoundEnabled().Set(false);
    MakeSettings();
    SettingsDialog* dialog = OpenFromGear();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->soundIcon->color, SettingsDialog::ICON_INACTIVE) << "shown before any toggle";
    EXPECT_EQ(dialog->vibrationIcon->color, SettingsDialog::ICON_ACTIVE);
    EXPECT_FALSE(Storage::SoundEnabled().Get()) << "showing the switches changed none";
    EXPECT_EQ(DialogMgr::Instance()->dialogBackground->background->color.a, 0.f);

    // A tap beside the panel stays in the dialog: it does not start the run behind it.
    Tap({270.f, 100.f});
    EXPECT_TRUE(UIMgr::Instance()->beforeRunUI->activeSelf());
    // The reference reads as null once its object is destroyed, which makes it usable for the
    // check after closing; the raw pointer could not be used for that.
    ec::Ref<SettingsDialog> open(dialog);
    Tap(At(Child(*dialog, "Panel/CloseButton")));
    Seconds(0.3f);
    EXPECT_EQ(open.get(), nullptr) << "closed by its close button";
}

TEST_F(SettingsDialogTest, EachSwitchToggledTwiceComesBackInStoreCopyAndIcon) {
    // One row of the panel with two ways to read its switch, from the store and from the copy in
    // GameSettings, plus a member pointer naming the icon that shows it. A further switch needs
    // only another entry.
    struct Case {
        const char* row;
        bool (*saved)();
        bool (*copy)();
        ec::Ref<ec::Image> SettingsDialog::*icon;
    } cases[] = {
        {"Panel/SoundRow", [] { return Storage::SoundEnabled().Get(); },
         [] { return GameSettings::Instance()->SoundEnabled(); }, &SettingsDialog::soundIcon},
        {"Panel/VibrationRow", [] { return Storage::VibrationEnabled().Get(); },
         [] { return GameSettings::Instance()->VibrationEnabled(); },
         &SettingsDialog::vibrationIcon},
    };
    MakeSettings();
    SettingsDialog* dialog = OpenFromGear();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Taken after the fly-in has ended, so the same point serves for both taps.
        const glm::vec2 row = At(Child(*dialog, c.row));
        ec::Image& icon = *(dialog->*c.icon).get();
        ASSERT_TRUE(c.saved());
        Tap(row);
        EXPECT_FALSE(c.saved());
        EXPECT_FALSE(c.copy());
        EXPECT_EQ(icon.color, SettingsDialog::ICON_INACTIVE);
        Tap(row);
        EXPECT_TRUE(c.saved());
        EXPECT_TRUE(c.copy());
        EXPECT_EQ(icon.color, SettingsDialog::ICON_ACTIVE);
    }
}

TEST_F(SettingsDialogTest, SwitchedOffTheManagersStayQuietAndTheSwitchesOutliveARestart) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("settings-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".db");
    // A file left by a run that stopped early could hold switches already turned off, and the
    // first check needs both on.
    std::filesystem::remove(file);
    {
        std::unique_ptr<ec::SqliteKeyValueStore> disk = ec::SqliteKeyValueStore::Open(file);
        ASSERT_NE(disk, nullptr);
        // Makes the file the current store for this block only. It has to precede MakeSettings, so
        // that the settings read from and the taps write to the file, not the in-memory save.
        ec::ScopedCurrentStore onDisk(*disk);
        MakeSettings();
        AudioManager* audio = Make("Audio")->AddComponent<AudioManager>();  // no clips
        SettingsDialog* dialog = OpenFromGear();
        ASSERT_NE(dialog, nullptr);

        // Clears both records first, so each call shows only its own effects. With no clips
        // loaded, the "not found" line is the evidence that Play got past the sound switch.
        auto playAndBuzz = [&] {
            log.lines.clear();
            haptics.calls.clear();
            audio->Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
            VibrationMgr::Vibrate(VibrationType::MediumImpact);
        };
        playAndBuzz();
        EXPECT_TRUE(log.Has("Requested clip not found: SHOP_TICK")) << "sound on reaches the clips";
        EXPECT_EQ(haptics.calls.size(), 1u);

        Tap(At(Child(*dialog, "Panel/SoundRow")));
        Tap(At(Child(*dialog, "Panel/VibrationRow")));
        playAndBuzz();
        EXPECT_EQ(log.CountContaining("Requested clip not found"), 0);
        EXPECT_TRUE(haptics.calls.empty());
        // The old settings object goes before the block closes the store, so the one made below
        // has to take its values from the file and cannot inherit them from memory.
        ec::Destroy(&GameSettings::Instance()->gameObject());
        Step();
    }
    // The next launch: the save opened again, the switches read from it.
    std::unique_ptr<ec::SqliteKeyValueStore> reopened = ec::SqliteKeyValueStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    ec::ScopedCurrentStore onDisk(*reopened);
    GameSettings* settings = MakeSettings();
    EXPECT_FALSE(settings->SoundEnabled());
    EXPECT_FALSE(settings->VibrationEnabled());
    haptics.calls.clear();
    VibrationMgr::Vibrate(VibrationType::MediumImpact);
    EXPECT_TRUE(haptics.calls.empty());
    // The database is closed before its file is deleted, since Windows refuses to remove a file
    // that is still open.
    reopened.reset();
    std::filesystem::remove(file);
}

TEST_F(SettingsDialogTest, LinksOpenTheMakersPagesThroughTheBrowserService) {
    const struct {
        const char* button;
        std::string url;
    } cases[] = {
        {"Panel/LinksRow/Facebook", CorvexConstants::CORVEX_FB_PAGE_URL},
        {"Panel/LinksRow/Instagram", CorvexConstants::CORVEX_IG_PAGE_URL},
        {"Panel/LinksRow/Website", SettingsDialog::CORVEX_DOWNLOAD_PAGE_URL},
        {"Panel/PrivacyRow", CorvexConstants::CORVEX_PRIVACY_POLICY_URL},
    };
    MakeSettings();
    SettingsDialog* dialog = OpenFromGear();
    ASSERT_NE(dialog, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        browser.urls.clear();
        Tap(At(Child(*dialog, c.button)));
        // Comparing the whole list also catches a tap that opens a second page or opens the same
        // one twice.
        EXPECT_EQ(browser.urls, std::vector<std::string>{c.url});
    }
}

TEST_F(SettingsDialogTest, FiveQuickTapsOnTheVersionFlipTheDeveloperSwitchAndSaySo) {
    MakeSettings();
    SettingsDialog* dialog = OpenFromGear();
    ASSERT_NE(dialog, nullptr);
    const glm::vec2 version = At(Child(*dialog, "Panel/Version"));
    const char* key = ResolutionScript::DeveloperModeForcedByUserKey;
    ScreenTextAnimation* message = ScreenTextAnimation::Instance();
    ASSERT_NE(message, nullptr);
    auto taps = [&](int n) {
        for (int i = 0; i < n; ++i) Tap(version);
    };

    // Eight taps in all, but the pause is longer than the allowed gap, so the count starts again
    // and neither group reaches five.
    taps(4);
    Seconds(SettingsDialog::kSecretTapGap + 0.1f);
    taps(4);
    EXPECT_FALSE(store.HasKey(key)) << "too few taps, or too slow";

    // This is the fifth tap of the second group, so a single tap is enough to flip the switch.
    taps(1);
    EXPECT_EQ(store.GetInt(key, -1), 1);
    EXPECT_TRUE(message->gameObject().activeSelf());
    EXPECT_EQ(message->messageText->text, "DeveloperModeForced set to 1");
    EXPECT_TRUE(log.Has("DeveloperModeForced set to 1"));
    EXPECT_TRUE(ec::Log::IsEnabled());
    // The message floats up from 35 % of the screen's height.
    EXPECT_NEAR(message->transform().position().x, 270.f, 0.5f);
    // On the 960 pixel high test screen that is 336. It is a lower bound because the message may
    // already have risen by the time it is checked.
    EXPECT_GE(message->transform().position().y, 0.35f * 960.f);

    // The count starts afresh after a flip, so it takes five more taps to turn the switch back to
    // 0, and logging goes off with it.
    taps(5);
    EXPECT_EQ(store.GetInt(key, -1), 0);
    EXPECT_EQ(message->messageText->text, "DeveloperModeForced set to 0");
    EXPECT_FALSE(ec::Log::IsEnabled());
}

TEST_F(SettingsDialogTest, RowsGrowOneAfterAnotherAndAllRiseTogetherIntoPlace) {
    MakeSettings();
    const auto* tmpl = DialogMgr::Instance()->GetTemplate<SettingsDialog>();
    ASSERT_NE(tmpl, nullptr);
    // With fewer rows the stagger would hardly be tested: one row has no successor, and two give
    // only a single interval.
    ASSERT_GE(tmpl->objectsToScale.size(), 3u);

    // Shown directly and not through the gear, because OpenFromGear lets two seconds pass and the
    // animation would be over before it could be watched.
    SettingsDialog* dialog = DialogMgr::Show<SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    // The starting height of a row, in world and in panel space, and the times at which it was
    // first seen growing and rising; -1 means not seen yet.
    struct Row {
        ec::Transform* t;
        float loweredY = 0.f, loweredLocalY = 0.f;
        float growsAt = -1.f, risesAt = -1.f;
    };
    std::vector<Row> rows;
    for (const auto& row : dialog->objectsToScale) rows.push_back({&row->transform()});
    for (Row& r : rows) {
        // Checked before any frame has run: the rows must already be shrunk and lowered, or they
        // would flash at full size.
        EXPECT_EQ(r.t->localScale(), glm::vec3(0.f));
        r.loweredY = r.t->position().y;
        r.loweredLocalY = r.t->localPosition().y;
    }
    float now = 0.f;
    while (now < 3.f) {
        Step();
        now += kDt;
        for (Row& r : rows) {
            // Only the first frame that shows a change is recorded, so the times are exact to one
            // frame, which is why the checks below allow kDt.
            if (r.growsAt < 0.f && r.t->localScale().x > 0.f) r.growsAt = now;
            // In the panel's space: the dialog's own pop scales the rows' world positions.
            if (r.risesAt < 0.f && r.t->localPosition().y > r.loweredLocalY + 0.01f)
                r.risesAt = now;
        }
    }
    // Times are compared with the first row's start, so any delay before the whole animation
    // cancels out.
    const float first = rows[0].growsAt;
    ASSERT_GE(first, 0.f);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        Row& r = rows[i];
        // Growth is staggered by index: row 0 starts at once, row 2 two steps later. The rise has
        // no index in it, so all rows must leave together, kRowRiseDelay after the first one
        // grows.
        EXPECT_NEAR(r.growsAt - first, SettingsDialog::kRowGrowStep * static_cast<float>(i), kDt);
        EXPECT_NEAR(r.risesAt - first, SettingsDialog::kRowRiseDelay, kDt);
        EXPECT_FLOAT_EQ(r.t->localScale().x, 1.f);
        // By now the dialog's pop is over too, so the world distance from the lowered start equals
        // the full drop.
        EXPECT_NEAR(r.t->position().y - r.loweredY, SettingsDialog::kRowDrop, 0.01f);
        const ec::RectTransform* placed =
            dialog->objectsToScale[i]->GetComponent<ec::RectTransform>();
        const ec::RectTransform* authored =
            tmpl->objectsToScale[i]->GetComponent<ec::RectTransform>();
        EXPECT_NEAR(placed->GetAnchoredPosition().y, authored->anchoredPosition.y, 0.05f)
            << "back where the template lays it out";
    }
}

}  // namespace
