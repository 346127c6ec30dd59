/*
 * Runs a collectible key bubble with two separate timelines: an endless idle wobble on the key
 * image, and a collect sequence on the bubble's own transform. The first enable builds the wobble,
 * and later enables and disables only resume and pause it. A tap flies the bubble to the HUD's key
 * panel, adds one key to Storage and switches the object off. With keyLevelsOnly, each level load
 * either hides the bubble or undoes what a collect did to its position, scale and button.
 */
#include "game/ui/KeyBubble.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAction.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"
#include "game/ui/KeyPanel.h"
#include "game/ui/UIMgr.h"

EC_COMPONENT(KeyBubble, "KeyBubble") {
    type.Field("bubble", &KeyBubble::bubble);
    type.Field("key", &KeyBubble::key);
    type.Field("corvexButton", &KeyBubble::corvexButton);
    type.Field("keyLevelsOnly", &KeyBubble::keyLevelsOnly);
}

namespace {

const bool kActions = ec::UiActions::Register(&KeyBubble::OnButtonClicked, "OnButtonClicked");

// The idle wobble's turns about z, one after another (degrees, seconds): 1.0 s in all.
constexpr struct {
    float angle, time;
} kWobbleTurns[] = {{-5.f, 0.2f}, {5.f, 0.3f}, {-2.f, 0.2f}, {2.f, 0.2f}, {0.f, 0.1f}};

constexpr float kWobbleScaleMin = 1.03f, kWobbleScaleMax = 1.1f;
constexpr float kWobbleGrowMin = 0.5f, kWobbleGrowMax = 0.7f;
constexpr float kWobbleShrinkMin = 0.3f, kWobbleShrinkMax = 0.5f;

}  // namespace

void KeyBubble::Awake() {
    (void)kActions;
    // The collect flight moves this transform, so the anchored position is remembered here for
    // OnLevelLoaded to restore.
    if (const ec::RectTransform* rt = gameObject().GetComponent<ec::RectTransform>())
        home_ = rt->GetAnchoredPosition();
    if (keyLevelsOnly) GMgr::OnLevelLoaded.Add(this, &KeyBubble::OnLevelLoaded);
}

void KeyBubble::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &KeyBubble::OnLevelLoaded);
}

void KeyBubble::OnEnable() {
    // The flag is set even if BuildWobble finds no key image, so the build is tried once per
    // bubble and the drawn strengths stay the same across enables.
    if (built_) {
        wobble_.Play();
        return;
    }
    built_ = true;
    BuildWobble();
}

// A bubble out of sight does not wobble.
void KeyBubble::OnDisable() {
    wobble_.Pause();
}

// The wobble is decoration: it draws from a generator of its own, so a bubble on screen never
// changes the game's random sequence.
float KeyBubble::Draw(float min, float max) {
    // One xorshift step. A nonzero state never turns into zero this way, whereas a zero state
    // would stay zero for good.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so unit is at least 0 and below 1. A shifted value of
    // 0x800000 gives 0.5, which for the range 1.03 to 1.1 is about 1.065.
    const float unit = static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
    return min + (max - min) * unit;
}

void KeyBubble::BuildWobble() {
    ec::Image* image = key.get();
    if (!image) return;
    // Mixing in the instance id gives bubbles different wobbles. The multiplier is odd, so
    // different 32-bit ids lead to different seeds.
    rng_ ^= static_cast<uint32_t>(gameObject().GetInstanceID()) * 0x9E3779B9u;
    ec::Transform& t = image->transform();
    wobble_ = ec::Tweens::NewSequence();
    wobble_.SetLink(gameObject()).SetLoops(-1, ec::LoopType::Restart);
    // Fresh strengths on every loop.
    wobble_.InsertCallback(0.f, [this, &t] {
        ec::Tweens::ShakePosition(
            t, kShakeTime,
            {Draw(-kShakeDistance, kShakeDistance), Draw(-kShakeDistance, kShakeDistance), 0.f},
            kShakeVibrato, kShakeRandomness, false, true);
    });
    // The turns fill the first second, with the 0.7 s shake running alongside, then come the
    // growth and the shrink, so a loop lasts between 1.8 and 2.2 s. Angle and scale end at 0 and
    // 1, which keeps the restart free of a jump.
    for (const auto& turn : kWobbleTurns)
        wobble_.Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, turn.angle}, turn.time));
    // Drawn once: every loop breathes the same way.
    wobbleScale_ = Draw(kWobbleScaleMin, kWobbleScaleMax);
    const float grow = Draw(kWobbleGrowMin, kWobbleGrowMax);
    const float shrink = Draw(kWobbleShrinkMin, kWobbleShrinkMax);
    wobble_.Append(ec::Tweens::Scale(t, wobbleScale_, grow));
    wobble_.Append(ec::Tweens::Scale(t, 1.f, shrink));
}

void KeyBubble::OnButtonClicked() {
    // Turned off before the flight starts, so a second tap on the way does not pay another key.
    // OnLevelLoaded turns it on again.
    if (CorvexButton* button = corvexButton.get()) button->ButtonEnabled = false;
    UIMgr* ui = UIMgr::Instance();
    ec::Ref<KeyPanel> panel = ui ? ui->duringBattleKeyPanel : ec::Ref<KeyPanel>();
    ec::Transform& self = transform();

    collect_.Kill();
    collect_ = ec::Tweens::NewSequence();
    collect_.SetLink(gameObject());
    // Without a panel there is no flight, but the bubble still shrinks and the key is still paid.
    if (KeyPanel* p = panel.get()) {
        collect_.Insert(0.f, ec::Tweens::Scale(p->transform(), 1.f, kPanelScaleTime));
        collect_.Insert(
            0.f,
            ec::Tweens::Move(self, p->transform().position(), kFlyTime).SetEase(ec::Ease::OutSine));
    }
    collect_.Insert(kShrinkAt,
                    ec::Tweens::Scale(self, 0.f, kShrinkTime).SetEase(ec::Ease::OutBack));
    // Captures the panel as a Ref and resolves it again when it fires, since the panel may be gone
    // 0.65 s later.
    collect_.InsertCallback(kKeyAt, [this, panel] {
        // The key is stored first: the change report updates the panel's count, and Animate picks
        // the icon to pop from that count.
        Storage::SetKeys(Storage::Keys() + 1);
        if (KeyPanel* p = panel.get()) p->Animate();
        gameObject().SetActive(false);
    });
}

bool KeyBubble::IsKeyLevel(int32_t levelTotal) {
    // The index is 0-based, hence the plus one: with a frequency of 5, for example, indices 4 and
    // 9 are key levels.
    return (levelTotal + 1) % Storage::KEYS_LEVEL_FREQUENCY == 0;
}

// Back in place and tappable on a key level's start screen; away on every other level.
void KeyBubble::OnLevelLoaded() {
    if (!IsKeyLevel(Storage::LevelTotal().Get())) {
        gameObject().SetActive(false);
        return;
    }
    // Killed before anything is restored, because a collect still pending would add its key and
    // hide the bubble again after this reset.
    collect_.Kill();
    ec::Transform& self = transform();
    ec::Tweens::Kill(self);
    self.SetLocalScale(glm::vec3(1.f));
    if (ec::RectTransform* rt = gameObject().GetComponent<ec::RectTransform>())
        rt->SetAnchoredPosition(home_);
    if (CorvexButton* button = corvexButton.get()) button->ButtonEnabled = true;
    gameObject().SetActive(true);
}
