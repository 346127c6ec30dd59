/*
 * Merges the collected eggs into one finish egg and hatches it into the dragon. OnFinishLine takes
 * a copy of the eggs that arrived, divides the rounded level total among them and schedules one
 * delayed step per egg plus the hatch. Each egg that lands adds its share to the fill bar, and
 * each full bar raises the finish egg by a level. Hatch turns that egg into the dragon, hands it
 * to the game manager and raises OnMergeFinish; the launch event then points the launch camera at
 * it. OnLevelLoaded cancels waiting steps and resets the counters and display.
 */
#include "game/finish/FinishMerger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/GMgr.h"
#include "game/core/GameEvent.h"
#include "game/persistence/MathUtils.h"
#include "game/util/SceneObjectRefs.h"

EC_COMPONENT(FinishMerger, "FinishMerger") {
    type.Field("nestTransform", &FinishMerger::nestTransform);
    type.Field("finishEgg", &FinishMerger::finishEgg);
    type.Field("launchCam", &FinishMerger::launchCam);
    type.Field("fillBackground", &FinishMerger::fillBackground);
    type.Field("Foreground", &FinishMerger::Foreground);
    type.Field("levelUpPS", &FinishMerger::levelUpPS);
    type.Field("eggInPS", &FinishMerger::eggInPS);
    type.Field("dragonLevelText", &FinishMerger::dragonLevelText);
}

namespace {

constexpr float kLevelPopScale = 1.05f;
constexpr float kLevelPopTime = 0.25f;
constexpr float kTextFadeDelay = 0.6f;
constexpr float kTextFadeTime = 0.5f;
constexpr float kTextGrowScale = 1.3f;
constexpr float kTextGrowTime = 0.7f;
constexpr float kFlameScalePerLevel = 0.07f;
constexpr float kFlameRadiusBase = 0.15f;
constexpr float kFlameRadiusPerLevel = 0.005f;
constexpr float kFlameRadiusMax = 0.3f;
constexpr float kFlameColliderScaleMax = 3.3f;

using SceneObjectRefs::SetActive;

}  // namespace

// Rounds to the nearest whole number, with exact halves going to the even neighbour: 2.5 gives 2,
// 3.5 gives 4 and 2.6 gives 3.
float FinishMerger::RoundHalfEven(float sum) {
    const float down = std::floor(sum);
    const float diff = sum - down;
    if (diff < 0.5f) return down;
    if (diff > 0.5f) return down + 1.f;
    return std::fmod(down, 2.f) == 0.f ? down : down + 1.f;
}

// Higher levels move the camera up and back. Height stops growing at level 12 and distance at
// level 36: level 6 gives 23.5 up, while level 18 gives 27 up and 20 back.
glm::vec3 FinishMerger::LaunchCamOffset(float level) {
    const float height = std::clamp(MathUtils::Map(level, 0.f, 12.f, 20.f, 27.f), 20.f, 27.f);
    const float back = std::clamp(MathUtils::Map(level, 0.f, 36.f, -18.f, -22.f), -22.f, -18.f);
    return {0.f, height, back};
}

// Level 10 gives 0.15 + 0.05 = 0.2; the cap is reached at level 30.
float FinishMerger::FlameRadius(float level) {
    return std::min(kFlameRadiusBase + kFlameRadiusPerLevel * level, kFlameRadiusMax);
}

void FinishMerger::Awake() {
    canvasGroup = GetComponent<ec::CanvasGroup>();
    logLine_.reserve(kLogLineRoom);
    // Eggs land in the nest every merge interval, each with a burst that outlives the next one.
    if (ec::ParticleSystem* ps = eggInPS.get())
        ps->ReserveForBursts(kEggInParticles, kMergeInterval);
    // Remembered before a launch makes the camera follow the dragon, so that OnLevelLoaded can put
    // it back.
    if (ec::VirtualCamera* cam = launchCam.get())
        launchCamDefaultLocalPos = cam->transform().localPosition();
    GMgr::OnFinishLine.Add(this, &FinishMerger::OnFinishLine);
    GMgr::OnDragonLaunch.Add(this, &FinishMerger::OnDragonLaunch);
    GMgr::OnLevelLoaded.Add(this, &FinishMerger::OnLevelLoaded);
}

void FinishMerger::OnDestroy() {
    GMgr::OnFinishLine.Remove(this, &FinishMerger::OnFinishLine);
    GMgr::OnDragonLaunch.Remove(this, &FinishMerger::OnDragonLaunch);
    GMgr::OnLevelLoaded.Remove(this, &FinishMerger::OnLevelLoaded);
}

void FinishMerger::Update() {
    RotateToCamera();
}

// Turns the label by the camera's rotation alone: its own position is added to the target and so
// cancels out. It therefore stays parallel to the view wherever it stands. The final half turn
// reverses the direction LookAt chose while keeping the camera's up.
void FinishMerger::RotateToCamera() {
    const GMgr* gm = GMgr::Instance();
    const ec::Camera* cam = gm ? gm->mainCamera.get() : nullptr;
    if (!cam) return;
    const glm::quat r = cam->transform().rotation();
    ec::Transform& t = transform();
    t.LookAt(t.position() + r * glm::vec3(0.f, 0.f, -1.f), r * glm::vec3(0.f, 1.f, 0.f));
    t.Rotate({0.f, 180.f, 0.f}, ec::Space::Self);
}

void FinishMerger::OnLevelLoaded() {
    // A merge still under way (a load requested mid-merge) must not hatch into the new level.
    KillMergeSteps();
    if (Egg* egg = finishEgg.get()) {
        // A level-up pop may still be running and would overwrite the scale set next.
        ec::Tweens::Kill(&egg->transform());
        egg->transform().SetLocalScale(glm::vec3(1.f));
    }
    if (ec::CanvasGroup* group = canvasGroup.get()) group->SetAlpha(0.f);
    finishEggCountedValue = 0.f;
    visualDragonLevel = 0;
    eggsReachedFinish.clear();
    // Eggs arrive one by one on the run-out: room for a long train now, not in those frames.
    eggsReachedFinish.reserve(kReservedEggs);
    merging_.reserve(kReservedEggs);
    // One step per egg and one for the hatch.
    mergeSteps_.reserve(kReservedEggs + 1);
    finishEggLevel = 0;
    SetActive(fillBackground, true);
    if (ec::Image* fill = Foreground.get()) {
        fill->gameObject().SetActive(true);
        fill->SetFillAmount(0.f);
    }
    if (ec::Text* text = dragonLevelText.get()) {
        // Brings back the opacity and size that Hatch fades and grows away.
        text->SetColor(ec::Color{1.f, 1.f, 1.f, 1.f});
        text->transform().SetLocalScale(glm::vec3(1.f));
    }
    if (ec::Transform* nest = nestTransform.get()) nest->gameObject().SetActive(true);
    if (ec::VirtualCamera* cam = launchCam.get()) {
        // The camera lets go of the previous level's dragon and drops its priority before it
        // returns to its stored place.
        cam->lookAt = nullptr;
        cam->follow = nullptr;
        cam->priority = -1;
        cam->transform().SetLocalPosition(launchCamDefaultLocalPos);
    }
}

void FinishMerger::OnFinishLine() {
    if (ec::CanvasGroup* group = canvasGroup.get()) group->SetAlpha(1.f);
    dragonIndex = RoundHalfEven(finishEggCountedValue);
    // The eggs merged are those handed over by now; later arrivals keep circling.
    merging_ = eggsReachedFinish;
    // Each merge gets its own number, which its steps carry along. A callback left from an earlier
    // merge can then tell that merging_ now holds other eggs.
    const uint32_t merge = ++merge_;
    const int n = static_cast<int>(merging_.size());
    if (GMgr* gm = GMgr::Instance()) gm->SetEggsMerged(n);
    // A total below 1 is raised by one, so eggs worth 0 still share one level. A total of 5.4
    // rounds to 5, and 4 eggs then bring 1.25 levels each. With no eggs there is nothing to divide
    // by; UpdateFillValue turns the infinity away.
    const float share = dragonIndex < 1.f ? dragonIndex + 1.f : dragonIndex;
    fillIndex = n > 0 ? share / static_cast<float>(n) : std::numeric_limits<float>::infinity();
    if (ec::Image* fill = Foreground.get()) fill->SetFillAmount(0.f);
    if (ec::Text* text = dragonLevelText.get()) text->SetText("LEVEL 0");

    // The merge's steps are delayed calls started together, one per egg and the hatch: the same
    // clock as one timeline's callbacks, without a timeline's list to grow with a long train.
    KillMergeSteps();
    // Counting starts at 1, so the first egg sets off one interval after the finish line and not
    // at once.
    for (int k = 1; k <= n; ++k) {
        const auto index = static_cast<uint32_t>(k - 1);
        mergeSteps_.push_back(
            ec::Tweens::DelayedCall(static_cast<float>(k) * kMergeInterval,
                                    [this, merge, index] { MergeEgg(merge, index); }));
        mergeSteps_.back().SetLink(*this);
    }
    // The hatch waits one interval more than the last egg, plus kHatchDelay. It is scheduled even
    // when no egg arrived. It carries no merge number, so a stale one is held off only by
    // KillMergeSteps.
    mergeSteps_.push_back(ec::Tweens::DelayedCall(
        static_cast<float>(n + 1) * kMergeInterval + kHatchDelay, [this] { Hatch(); }));
    mergeSteps_.back().SetLink(*this);
}

// Stops the steps in the list. A jump that has already begun is not in it; its completion compares
// merge numbers before it touches the egg.
void FinishMerger::KillMergeSteps() {
    for (const ec::Tween& step : mergeSteps_) step.Kill();
    mergeSteps_.clear();
}

void FinishMerger::MergeEgg(uint32_t merge, uint32_t index) {
    // The egg reference is checked as well, since the egg may be gone by the time its step comes.
    if (merge != merge_ || index >= merging_.size()) return;
    Egg* egg = merging_[index].get();
    if (!egg) return;
    egg->StopRotating();
    const ec::Transform* nest = nestTransform.get();
    // Without a nest the eggs jump to the merger itself.
    const glm::vec3 to = nest ? nest->position() : transform().position();
    ec::Tweens::Jump(egg->transform(), to, kEggJumpPower, 1, kEggJumpTime)
        .SetLink(*this)
        .OnComplete([this, merge, index] {
            if (ec::ParticleSystem* ps = eggInPS.get()) ps->Emit(kEggInParticles);
            // The number is compared before the list is indexed: a newer merge may have left
            // merging_ shorter than this index.
            if (Egg* e = merge == merge_ ? merging_[index].get() : nullptr)
                e->gameObject().SetActive(false);
            UpdateFillValue(fillIndex);
            VibrationMgr::VibrateTransient(0.6f, 0.6f);
        });
}

void FinishMerger::UpdateFillValue(float value) {
    // Each full bar levels up and hands the rest on; a rest at or below zero leaves the bar
    // empty. Written as a loop: a single egg worth many levels cascades many times.
    fillValue = value;
    // An infinite value would never shrink in the loop below, which would then not end.
    if (!std::isfinite(fillValue)) return;
    for (;;) {
        ec::Image* fill = Foreground.get();
        // Without a bar image each pass counts as starting from empty, so whole levels still add
        // up.
        const float old = fill ? fill->GetFillAmount() : 0.f;
        const float now = std::clamp(old + fillValue, 0.f, 1.f);
        if (fill) fill->SetFillAmount(now);
        if (now < kLevelUpFill) return;
        if (fill) fill->SetFillAmount(0.f);
        // Takes off only what this bar still needed. With the bar at 0.2 and a value of 2.5, the
        // first pass uses 0.8 and leaves 1.7, the second leaves 0.7, and the bar stops there if
        // that is below kLevelUpFill: two levels gained.
        fillValue -= 1.f - old;
        LevelUp();
    }
}

void FinishMerger::LevelUp() {
    ec::Log::Write("Levelup");
    ++visualDragonLevel;
    if (ec::Text* text = dragonLevelText.get())
        text->SetText("LEVEL " + std::to_string(visualDragonLevel));
    if (ec::ParticleSystem* ps = levelUpPS.get()) ps->Play();
    ++finishEggLevel;
    if (Egg* egg = finishEgg.get()) {
        ec::Transform& t = egg->transform();
        // The previous pop is dropped so that two tweens do not write the same scale. The new one
        // multiplies the current scale, so growth builds up: 1, 1.05, then 1.1025 when each pop
        // has time to finish.
        ec::Tweens::Kill(&t);
        ec::Tweens::Scale(t, t.localScale() * kLevelPopScale, kLevelPopTime)
            .SetEase(ec::Ease::OutElastic);
        egg->eggLevel = static_cast<float>(finishEggLevel);
        egg->ChangeEggSkin(finishEggLevel);
    }
}

// Works without a finish egg too: the dragon is then null in both places, and the event is still
// raised so that its subscribers hear the merge has ended.
void FinishMerger::Hatch() {
    if (ec::Transform* nest = nestTransform.get()) nest->gameObject().SetActive(false);
    Egg* egg = finishEgg.get();
    Dragon* hatched = egg ? egg->TransformToDragon() : nullptr;
    dragon = hatched;
    if (hatched) {
        const float level = hatched->dragonLevel;
        // The flame grows by 0.07 per level, so level 10 gives a scale of 1.7.
        if (ec::ParticleSystem* flame = hatched->flamePS.get())
            flame->transform().SetLocalScale(glm::vec3(1.f + kFlameScalePerLevel * level));
        if (ec::CapsuleCollider* reach = hatched->flameCollider.get()) {
            reach->SetRadius(FlameRadius(level));
            ec::Transform& rt = reach->transform();
            // Only x is tested, but the cap is written to all three axes.
            if (rt.localScale().x > kFlameColliderScaleMax)
                rt.SetLocalScale(glm::vec3(kFlameColliderScaleMax));
        }
    }

    SetActive(fillBackground, false);
    if (ec::Image* fill = Foreground.get()) fill->gameObject().SetActive(false);
    if (ec::Text* text = dragonLevelText.get()) {
        ec::Text* label = text;
        // The fade waits 0.6 seconds while the growth below starts at once, so the label swells
        // first and is gone after 1.1 seconds. The fade alone ignores the time scale.
        ec::Tweens::To([label] { return label->GetAlpha(); },
                       [label](float a) { label->SetAlpha(a); }, 0.f, kTextFadeTime)
            .SetTarget(*text)
            .SetDelay(kTextFadeDelay)
            .SetIgnoreTimeScale();
        ec::Tweens::Scale(text->transform(), kTextGrowScale, kTextGrowTime);
    }

    // The game manager gets the dragon before the event goes out, so subscribers can already find
    // it there.
    if (GMgr* gm = GMgr::Instance()) {
        if (hatched)
            gm->dragon = &hatched->gameObject();
        else
            gm->dragon = nullptr;
    }
    ec::Log::Write("Merge finish");
    RaiseGameEvent(GMgr::OnMergeFinish, "OnMergeFinish");
}

// With no dragon hatched, the cameras stay as they are.
void FinishMerger::OnDragonLaunch() {
    Dragon* d = dragon.get();
    if (!d) return;
    const float level = d->dragonLevel;
    GMgr* gm = GMgr::Instance();
    if (ec::VirtualCamera* cam = launchCam.get()) {
        cam->lookAt = &d->transform();
        cam->follow = &d->transform();
        cam->priority = kLaunchCamPriority;
        // The offset comes from the dragon's level at launch and is not updated here if the level
        // changes in flight.
        cam->followOffset = LaunchCamOffset(level);
    }
    if (gm)
        if (ec::VirtualCamera* game = gm->gameCam.get()) game->priority = 0;
    if (ec::Log::IsEnabled()) {
        // Built in a buffer kept with the merger: the launch press is a frame like any other.
        logLine_.assign("DRAGON LEVEL: ");
        logLine_ += ec::FloatText(level);
        ec::Log::Write(logLine_);
    }
}
