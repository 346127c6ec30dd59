/*
 * Backs the settings dialog: the sound and vibration switches, the outside links and a developer
 * mode reached by repeated taps on the version label. OnSetUp lowers the rows and shrinks them to
 * nothing, and InAnimationStarted brings them back by the same distance, so the two have to run in
 * that order. Each switch has one setter that saves the value, applies it to the running game and
 * tints the icon, which keeps the three in step.
 */
#include "game/ui/SettingsDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Browser.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAction.h"
#include "game/boot/ResolutionScript.h"
#include "game/core/GameSettings.h"
#include "game/persistence/Storage.h"
#include "game/services/CorvexConstants.h"
#include "game/ui/ScreenTextAnimation.h"

EC_COMPONENT(SettingsDialog, "SettingsDialog") {
    type.Inherits<BaseDialog>();
    type.Field("soundIcon", &SettingsDialog::soundIcon);
    type.Field("vibrationIcon", &SettingsDialog::vibrationIcon);
    type.Field("objectsToScale", &SettingsDialog::objectsToScale);
}

namespace {

using Corvex::Constants::CorvexConstants;

// Joined with &&, so a handler is registered only if the registrations before it returned true.
// The names are what buttons refer to, so renaming one breaks its binding.
const bool kActions =
    ec::UiActions::Register(&SettingsDialog::ToggleSound, "ToggleSound") &&
    ec::UiActions::Register(&SettingsDialog::ToggleVibration, "ToggleVibration") &&
    ec::UiActions::Register(&SettingsDialog::Settings_PrivacyPolicyClicked,
                            "Settings_PrivacyPolicyClicked") &&
    ec::UiActions::Register(&SettingsDialog::LikeUsOnFBClicked, "LikeUsOnFBClicked") &&
    ec::UiActions::Register(&SettingsDialog::LikeUsOnIGClicked, "LikeUsOnIGClicked") &&
    ec::UiActions::Register(&SettingsDialog::OpenCorvexWebsite, "OpenCorvexWebsite") &&
    ec::UiActions::Register(&SettingsDialog::ToggleDeveloperModeSetByUser,
                            "ToggleDeveloperModeSetByUser") &&
    ec::UiActions::Register(&SettingsDialog::VersionLabelClicked, "VersionLabelClicked") &&
    ec::UiActions::Register(&SettingsDialog::CloseClicked, "CloseClicked");

// Places an element and every element above it where the layout puts them, top down, so its world
// position is final before it is moved (the layout places a new element only at its first pass).
void LayOutFromTop(ec::Transform& t) {
    if (ec::Transform* parent = t.parent()) LayOutFromTop(*parent);
    if (ec::RectTransform* rt = t.gameObject().GetComponent<ec::RectTransform>()) rt->ApplyLayout();
}

void Tint(ec::Ref<ec::Image>& icon, bool active) {
    if (ec::Image* image = icon.get())
        image->SetColor(active ? SettingsDialog::ICON_ACTIVE : SettingsDialog::ICON_INACTIVE);
}

}  // namespace

void SettingsDialog::OnSetUp() {
    (void)kActions;
    for (ec::Ref<ec::GameObject>& row : objectsToScale) {
        ec::GameObject* go = row.get();
        if (!go) continue;
        ec::Transform& t = go->transform();
        LayOutFromTop(t);
        glm::vec3 p = t.position();
        p.y -= kRowDrop;
        t.SetPosition(p);
        t.SetLocalScale(glm::vec3(0.f));
    }
    // The switches show what is saved from the moment the dialog opens, not only after a toggle.
    Initialize();
}

void SettingsDialog::InAnimationStarted() {
    BaseDialog::InAnimationStarted();
    for (size_t i = 0; i < objectsToScale.size(); ++i) {
        ec::GameObject* go = objectsToScale[i].get();
        if (!go) continue;
        ec::Transform& t = go->transform();
        // Growth is staggered by row index, whereas the rise below uses the same delay for every
        // row, so the rows travel together but appear one by one.
        ec::Tweens::Scale(t, 1.f, kRowGrowTime)
            .SetEase(ec::Ease::OutExpo)
            .SetDelay(kRowGrowStep * static_cast<float>(i));
        // The target is worked out from the lowered position: a row laid out at y = 400 now stands
        // at 400 - kRowDrop and ends at 400 again.
        ec::Tweens::MoveY(t, t.position().y + kRowDrop, kRowRiseTime)
            .SetEase(ec::Ease::OutExpo)
            .SetDelay(kRowRiseDelay);
    }
}

// Sends the current settings through the same setters the toggles use. The values do not change,
// but the icons get their tint and the game its state.
void SettingsDialog::Initialize() {
    SetSound(GameSettings::SoundOn());
    SetVibration(GameSettings::VibrationOn());
}

// The choice is saved even when there is no GameSettings instance; only applying it to the running
// game is skipped then.
void SettingsDialog::SetSound(bool enabled) {
    Storage::SoundEnabled().Set(enabled);
    if (GameSettings* s = GameSettings::Instance()) s->SetSoundEnabled(enabled);
    Tint(soundIcon, enabled);
}

void SettingsDialog::SetVibration(bool enabled) {
    Storage::VibrationEnabled().Set(enabled);
    if (GameSettings* s = GameSettings::Instance()) s->SetVibrationEnabled(enabled);
    Tint(vibrationIcon, enabled);
}

void SettingsDialog::ToggleSound() {
    SetSound(!GameSettings::SoundOn());
    // The recorded state is read back after the change, so the trace holds the new setting and not
    // the one before the tap.
    if (ec::Trace::IsOpen())
        ec::Trace::Record("setting", {{"name", "sound"}, {"on", GameSettings::SoundOn()}});
}

void SettingsDialog::ToggleVibration() {
    SetVibration(!GameSettings::VibrationOn());
    if (ec::Trace::IsOpen())
        ec::Trace::Record("setting", {{"name", "vibration"}, {"on", GameSettings::VibrationOn()}});
}

void SettingsDialog::Settings_PrivacyPolicyClicked() {
    ec::Browser::OpenURL(CorvexConstants::CORVEX_PRIVACY_POLICY_URL);
}

void SettingsDialog::LikeUsOnFBClicked() {
    ec::Browser::OpenURL(CorvexConstants::CORVEX_FB_PAGE_URL);
}

void SettingsDialog::LikeUsOnIGClicked() {
    ec::Browser::OpenURL(CorvexConstants::CORVEX_IG_PAGE_URL);
}

void SettingsDialog::OpenCorvexWebsite() {
    ec::Browser::OpenURL(CORVEX_DOWNLOAD_PAGE_URL);
}

// Puts the value in place of the three characters {0}. The template has to contain them, because
// replace throws std::out_of_range when find returns npos.
std::string SettingsDialog::DeveloperMessage(int value) {
    std::string text = kDeveloperMessage;
    const std::string::size_type at = text.find("{0}");
    text.replace(at, 3, std::to_string(value));
    return text;
}

void SettingsDialog::ToggleDeveloperModeSetByUser() {
    ec::KeyValueStore& store = ec::KeyValueStore::Current();
    const char* key = ResolutionScript::DeveloperModeForcedByUserKey;
    // A key that was never stored reads as 0, so the first toggle gives 1. Any nonzero value goes
    // back to 0.
    const int value = store.GetInt(key, 0) == 0 ? 1 : 0;
    // Switched before the message is written at the end, so that write already runs under the new
    // setting.
    ec::Log::SetEnabled(value == 1);
    store.SetInt(key, value);
    const std::string message = DeveloperMessage(value);
    ScreenTextAnimation::Animate(message, kMessageX, kMessageY);
    ec::Log::Write(message);
}

void SettingsDialog::VersionLabelClicked() {
    // Unscaled time keeps the allowed gap the same when the game is paused or slowed.
    const float now = ec::Time::unscaledTime();
    // The gap is measured from the previous tap, not from the first of the series. A tap that
    // comes too late clears the count and then counts as tap 1 of a new series.
    if (secretTaps_ > 0 && now - lastSecretTap_ > kSecretTapGap) secretTaps_ = 0;
    lastSecretTap_ = now;
    if (++secretTaps_ < kSecretTaps) return;
    // Cleared before toggling, so switching back takes a full series of kSecretTaps taps again.
    secretTaps_ = 0;
    ToggleDeveloperModeSetByUser();
}

void SettingsDialog::CloseClicked() {
    Hide(false);
}
