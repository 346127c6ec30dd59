#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/BaseDialog.h"

// Sound and vibration on and off, the maker's pages in the system browser, and a hidden switch
// that forces developer mode for the next launch. It leaves the game undimmed behind it; its rows
// grow and rise into place one after another as it opens.
class SettingsDialog final : public BaseDialog {
public:
    static constexpr ec::Color ICON_ACTIVE{1.f, 1.f, 1.f, 1.f};
    static constexpr ec::Color ICON_INACTIVE{1.f, 1.f, 1.f, 0.2f};
    // The maker's download page; it belongs to this dialog, not to the shared link constants.
    static constexpr const char* CORVEX_DOWNLOAD_PAGE_URL = "https://emberclutch.example/download";

    static constexpr float kRowDrop = 200.f;  // world units (screen pixels) below their place
    static constexpr float kRowGrowTime = 1.f;
    static constexpr float kRowGrowStep = 0.3f;  // between one row starting to grow and the next
    static constexpr float kRowRiseDelay = 0.3f;
    static constexpr float kRowRiseTime = 1.f;
    static constexpr const char* kDeveloperMessage = "DeveloperModeForced set to {0}";
    static constexpr float kMessageX = 0.5f;
    static constexpr float kMessageY = 0.35f;
    // The hidden switch: this many taps on the version label, each within kSecretTapGap seconds
    // of the one before.
    static constexpr int kSecretTaps = 5;
    static constexpr float kSecretTapGap = 1.5f;

    ec::Ref<ec::Image> soundIcon;
    ec::Ref<ec::Image> vibrationIcon;
    std::vector<ec::Ref<ec::GameObject>> objectsToScale;

    void OnCreate() override {}
    // Lowers every row by kRowDrop and shrinks it to nothing, and shows the saved switches.
    void OnSetUp() override;
    void InAnimationStarted() override;
    bool ShowDialogBackground() const override { return false; }

    // Shows the switches as the game holds them.
    void Initialize();
    // Saves the switch, copies it into GameSettings and tints its icon.
    void SetSound(bool enabled);
    void SetVibration(bool enabled);
    void ToggleSound();
    void ToggleVibration();

    void Settings_PrivacyPolicyClicked();
    void LikeUsOnFBClicked();
    void LikeUsOnIGClicked();
    void OpenCorvexWebsite();
    // Flips the saved developer switch (read at the next launch), switches the log to match and
    // says so on screen and in the log.
    void ToggleDeveloperModeSetByUser();
    // Bound to the version label: the kSecretTaps-th quick tap flips the developer switch.
    void VersionLabelClicked();
    // Bound to the close button.
    void CloseClicked();

    static std::string DeveloperMessage(int value);

private:
    int secretTaps_ = 0;
    float lastSecretTap_ = 0.f;
};
