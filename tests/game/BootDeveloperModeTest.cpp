// The first scene's developer-mode decision: the panel kept or destroyed, the flag of this launch,
// and the boot held for the developer's confirmation.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "PersistenceFixtures.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/boot/ResolutionScript.h"
#include "game/services/DeveloperTools.h"
#include "support/ContentFixture.h"

namespace {

// The script hands over to the second scene itself, a few frames after its 0.1 s wait, so the
// boot scene can be inspected first.
std::string BootScene(bool panelActive) {
    // The literal is wrapped in std::string so that + joins text; two bare literals would only be
    // pointers. The fields name Panel and Confirm, which must match the object names in the same
    // text, and the panel's active flag is the one part that varies.
    return std::string(R"({"kind": "scene", "objects": [
      {"name": "Boot", "components": [
        {"type": "ResolutionScript", "fields": {"developerObject": "Panel",
                                                "developerConfirmationButton": "Confirm"}}]},
      {"name": "Confirm"},
      {"name": "Panel", "active": )") +
           (panelActive ? "true" : "false") + R"(, "components": [{"type": "DeveloperTools"}]}]})";
}

// An empty storedSwitch means the key is never written, which is a different case from a stored 0.
// The label in what is printed on failure and also becomes the test's name.
struct ModeCase {
    const char* what;
    bool panelActive;
    std::optional<int> storedSwitch;
    bool developerMode;
    friend std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.what; }
};

class BootDeveloperMode : public persisttest::FreshSave,
                          public ::testing::WithParamInterface<ModeCase> {
protected:
    // DebugMode is static and outlives the engine, so it is put back for the next test in the
    // process.
    void TearDown() override { DeveloperTools::DebugMode = false; }

    // Anything the boot reads from the store must be written before this call, because the mode is
    // already decided when StartScene returns.
    void Boot(bool panelActive) {
        ectest::LoadOrFail(
            engine, {{"scenes/Boot.json", BootScene(panelActive)},
                     {"scenes/Corvex_SecondScene.json", R"({"kind": "scene", "objects": []})"}});
        ASSERT_TRUE(engine.StartScene("Boot"));
        script = engine.world().FindObjectOfType<ResolutionScript>();
        ASSERT_NE(script, nullptr);
    }
    bool InSecondScene() {
        return engine.world().scenes().activeScene().name() == "Corvex_SecondScene";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
    }
    ec::GameObject* Confirm() { return script->developerConfirmationButton.get(); }

    ec::Engine engine;
    ResolutionScript* script = nullptr;
};

TEST_P(BootDeveloperMode, DecidesThePanelAndTheFlag) {
    const ModeCase& c = GetParam();
    if (c.storedSwitch)
        store.SetInt(ResolutionScript::DeveloperModeForcedByUserKey, *c.storedSwitch);
    // Starting from the opposite of the expected value, the check after Boot can pass only if the
    // boot itself wrote the flag.
    DeveloperTools::DebugMode = !c.developerMode;  // whatever an earlier launch left
    Boot(c.panelActive);
    ASSERT_NE(Confirm(), nullptr);

    // No frame has run yet, so these checks hold the decision to the scene's start and not to a
    // later update.
    EXPECT_EQ(DeveloperTools::DebugMode, c.developerMode);
    EXPECT_EQ(script->developerConfirmation, c.developerMode);
    EXPECT_EQ(Confirm()->activeSelf(), c.developerMode);
    Frames(2);
    ASSERT_FALSE(InSecondScene());
    // Inactive objects are included so that a panel merely switched off would still be counted;
    // outside developer mode it has to be destroyed. The two frames before this take about 0.03 s,
    // well inside the 0.1 s wait, so the boot scene is still up.
    const auto panels = engine.world().FindObjectsOfType<DeveloperTools>(/*includeInactive=*/true);
    // Twenty frames are about 0.33 s, enough for the 0.1 s wait and the scene load, so a boot
    // still in its first scene afterwards is being held.
    Frames(20);
    if (c.developerMode) {
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_TRUE(panels[0]->gameObject().activeInHierarchy());
        EXPECT_FALSE(InSecondScene()) << "the boot waits for the confirmation";
        script->SetDeveloperConfirmed();
        EXPECT_FALSE(script->developerConfirmation);
        EXPECT_FALSE(Confirm()->activeSelf());
        Frames(20);
        ASSERT_TRUE(InSecondScene());
        EXPECT_EQ(engine.world().FindObjectsOfType<DeveloperTools>().size(), 1u)
            << "the panel came along";
    } else {
        EXPECT_TRUE(panels.empty()) << "outside developer mode the panel is gone at once";
        EXPECT_TRUE(InSecondScene()) << "nothing to wait for";
    }
}

// Only a stored 1 turns the mode on, so 2 counts as off. A panel active in the scene turns it on
// regardless of the switch, even with a stored 0.
INSTANTIATE_TEST_SUITE_P(Cases, BootDeveloperMode,
                         ::testing::Values(ModeCase{"neither", false, std::nullopt, false},
                                           ModeCase{"switch off", false, 0, false},
                                           ModeCase{"switch at another value", false, 2, false},
                                           ModeCase{"switch on", false, 1, true},
                                           ModeCase{"panel active in the scene", true, std::nullopt,
                                                    true},
                                           ModeCase{"panel active and switch off", true, 0, true}),
                         [](const auto& param) {
                             std::string name = param.param.what;
                             // Test names may not contain spaces, so "switch off" becomes
                             // "switch_off". The cast matters because isalnum is undefined for
                             // negative char values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Both calls come before the next frame, so the second one finds the confirmation already cleared.
// The count of one panel afterwards would show a duplicate as well as a loss.
TEST_F(BootDeveloperMode, ASecondConfirmationChangesNothing) {
    store.SetInt(ResolutionScript::DeveloperModeForcedByUserKey, 1);
    Boot(false);
    script->SetDeveloperConfirmed();
    script->SetDeveloperConfirmed();
    Frames(20);
    EXPECT_TRUE(InSecondScene());
    EXPECT_EQ(engine.world().FindObjectsOfType<DeveloperTools>().size(), 1u);
}

}  // namespace
