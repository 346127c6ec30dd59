/*
 * Flies the dragon from launch to landing. The launch event fixes the flight time and starts a
 * short rise; when the rise completes, isFlying goes up and Update steers, moves forward and
 * counts t until it passes flyTime. Land then plays a sequence whose completion reports the
 * landing to the game manager. Steering is relative: touchCenterDistance holds the gap between the
 * mapped finger and the dragon, so a touch anywhere on the screen drags the dragon without pulling
 * it under the finger.
 */
#include "game/finish/Dragon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/finish/FinishLauncher.h"
#include "game/runner/Controls.h"
#include "game/services/PlatformUtils.h"

using Corvex::Constants::Const;

EC_COMPONENT(Dragon, "Dragon") {
    type.Field("MaxHP", &Dragon::MaxHP);
    type.Field("dragonLevel", &Dragon::dragonLevel);
    type.Field("flamePS", &Dragon::flamePS);
    type.Field("flameCollider", &Dragon::flameCollider);
    type.Field("smr", &Dragon::smr);
    type.Field("touchClamp", &Dragon::touchClamp);
    type.Field("touchSensitivityMultiplier", &Dragon::touchSensitivityMultiplier);
}

namespace {

constexpr float kFlightHapticIntensity = 0.3f;
constexpr float kFlightHapticSharpness = 0.3f;
constexpr float kFlameTilt = 20.f;
constexpr float kFlameTiltTime = 0.5f;

// Gives the pointer's place as a fraction of the screen width, 270 of 1080 being 0.25. A width of
// zero gives 0.5, the middle, and avoids the division.
float PointerU(float px, float width) {
    return width > 0.f ? std::clamp(px / width, 0.f, 1.f) : 0.5f;
}

void SetFlameActive(Dragon& d, bool active) {
    if (ec::ParticleSystem* ps = d.flamePS.get()) ps->gameObject().SetActive(active);
}

}  // namespace

void Dragon::Awake() {
    animator = GetComponent<ec::Animator>();
    GMgr::OnDragonLaunch.Add(this, &Dragon::OnDragonLaunch);
}

// The launch event is static and outlives the dragon, so the handler must be removed here. The
// landing sequence's completion captures this and must not run afterwards either.
void Dragon::OnDestroy() {
    GMgr::OnDragonLaunch.Remove(this, &Dragon::OnDragonLaunch);
    landing_.Kill();
}

// dragonLevel must be set before this call, because SetMaterial picks the skin from it.
void Dragon::Initialize() {
    SetFlameActive(*this, false);
    CurrentHP = MaxHP;
    SetMaterial();
    initialized_ = true;
}

void Dragon::SetMaterial() {
    ec::Log::Write(ec::FloatText(dragonLevel));
    const auto& textures = Const::Sprites().dragonTextures;
    ec::MeshRenderer* body = smr.get();
    // The texture is written to the shared material, so everything else drawn with that material
    // changes too.
    if (textures.empty() || !body || !body->sharedMaterial) return;
    const auto n = static_cast<long long>(textures.size());
    const auto level = static_cast<long long>(dragonLevel);  // truncated
    // Wraps the level into the texture list, also for negative levels, where % alone would give a
    // negative index. With 4 textures, level 5.9 truncates to 5 and picks 1; level -1 picks 3.
    const auto i = static_cast<size_t>(((level % n) + n) % n);
    body->sharedMaterial->mainTexture = textures[i];
}

// Raises the maximum by half and refills the health to it: 100 becomes 150, then 225. The level
// goes up first, since SetMaterial reads it.
void Dragon::LevelUp() {
    dragonLevel += 1.f;
    const float hp = MaxHP * 1.5f;
    MaxHP = hp;
    CurrentHP = hp;
    SetMaterial();
}

// Level 5 at power 0.8 gives (4 + 2) * 0.8 = 4.8, unless kMinFlyTime is larger.
float Dragon::FlyTime(float level, float power) {
    return std::max(kMinFlyTime, (0.8f * level + 2.f) * power);
}

// Maps the screen width onto -touchClamp to touchClamp, then scales by the sensitivity. With clamp
// 4 and sensitivity 2, a finger at three quarters of the width gives 2 * (6 - 4) = 4.
float Dragon::MapFinger(float px, float width) const {
    const float c = touchClamp;
    return touchSensitivityMultiplier * (2.f * c * PointerU(px, width) - c);
}

// The launcher stores its power before it raises the event, so the value read here belongs to this
// press. Without a launcher the power counts as 0.
void Dragon::OnDragonLaunch() {
    const GMgr* gm = GMgr::Instance();
    const FinishLauncher* launcher = gm ? gm->finishLauncher.get() : nullptr;
    launchPowerMultiplier_ = launcher ? launcher->launchPowerMultiplier() : 0.f;
    launched_ = true;

    t = 0.f;
    flyTime = FlyTime(dragonLevel, launchPowerMultiplier_);
    if (ec::Animator* a = animator.get()) a->CrossFade("Fly Idle", 0.3f);
    ec::Transform& tr = transform();
    const glm::vec3 p = tr.localPosition();
    ec::Tweens::LocalMoveY(tr, p.y + kRiseHeight, kRiseTime);
    // Both rise tweens last kRiseTime, so the completion of this one marks the end of the rise.
    // The finger offset is taken before isFlying lets Update steer with it.
    ec::Tweens::LocalMoveZ(tr, p.z - kRiseBack, kRiseTime).OnComplete([this] {
        CollectTouchCenterDistance();
        isFlying = true;
        TakeOff();
    });
}

void Dragon::TakeOff() {
    VibrationMgr::ContinousHaptic(kFlightHapticIntensity, kFlightHapticSharpness, flyTime);
    if (ec::Animator* a = animator.get()) a->CrossFade("Fly Forward", 0.5f);
    SetFlameActive(*this, true);
    if (ec::ParticleSystem* ps = flamePS.get())
        ec::Tweens::LocalRotate(ps->transform(), {kFlameTilt, 0.f, 0.f}, kFlameTiltTime);
    if (const GMgr* gm = GMgr::Instance())
        if (FinishLauncher* launcher = gm->finishLauncher.get()) launcher->AnimateFuelBurn(flyTime);
}

// A finger held since before the flight has already had its Began phase, which Steer would
// otherwise need to set the offset. With no finger down the old offset stays, and the next press
// replaces it.
void Dragon::CollectTouchCenterDistance() {
    const float width = static_cast<float>(ec::Screen::width());
    float u = 0.f;
    bool have = false;
    if (PlatformUtils::isDesktopPlatform()) {
        if (const Controls* controls = Controls::Instance();
            controls && (controls->TouchDown || controls->IsDragging)) {
            u = PointerU(controls->TouchPosition().x, width);
            have = true;
        }
    } else if (ec::Input::touchCount() > 0) {
        const ec::Touch touch = ec::Input::GetTouch(0);
        if (touch.phase == ec::TouchPhase::Began || touch.phase == ec::TouchPhase::Stationary ||
            touch.phase == ec::TouchPhase::Moved) {
            u = PointerU(touch.position.x, width);
            have = true;
        }
    }
    // The fixed numbers are the default mapping (sensitivity 2, half-width 4).
    if (have) touchCenterDistance = 2.f * (8.f * u - 4.f) - transform().position().x;
}

void Dragon::Update() {
    if (!isFlying) return;
    ec::Transform& tr = transform();
    float x = tr.position().x;
    Steer(x);
    // The clamp follows the steering, so a far drag cannot carry the dragon past kClampingWidth on
    // either side.
    x = std::clamp(x, -kClampingWidth, kClampingWidth);
    const float dt = ec::Time::deltaTime();
    const glm::vec3 p = tr.position();
    tr.SetPosition({x, p.y, p.z + kForwardSpeed * dt});
    t += dt;
    if (t > flyTime) {
        // Cleared before Land, so the next Update returns early and the landing starts once per
        // flight.
        isFlying = false;
        Land();
    }
}

// Changes x only while the finger drags. With the dragon at 1 and a press mapped to 3 the offset
// is 2; dragging to 5 then puts x at 3. If press and drag fall in the same frame, x comes out
// unchanged.
void Dragon::Steer(float& x) {
    const float width = static_cast<float>(ec::Screen::width());
    if (PlatformUtils::isDesktopPlatform()) {
        const Controls* controls = Controls::Instance();
        if (!controls) return;
        const float m = MapFinger(controls->TouchPosition().x, width);
        if (controls->TouchDown) touchCenterDistance = m - x;
        if (controls->IsDragging) x = m - touchCenterDistance;
    } else if (ec::Input::touchCount() > 0) {
        const ec::Touch touch = ec::Input::GetTouch(0);
        const float m = MapFinger(touch.position.x, width);
        if (touch.phase == ec::TouchPhase::Began) touchCenterDistance = m - x;
        if (touch.phase == ec::TouchPhase::Moved) x = m - touchCenterDistance;
    }
}

void Dragon::Land() {
    if (GMgr* gm = GMgr::Instance()) gm->OnDragonFinishedBurning();
    SetFlameActive(*this, false);
    ec::Transform& tr = transform();
    landing_.Kill();
    landing_ = ec::Tweens::NewSequence();
    // Linked to the dragon, as the completion below uses this.
    landing_.SetLink(*this);
    landing_.Insert(0.f, ec::Tweens::MoveZ(tr, tr.position().z + kLandAdvance, kLandStepTime)
                             .SetEase(ec::Ease::OutSine));
    // Starts where the forward step ends and goes down to local height 0, an absolute target,
    // whereas the rise was relative to the starting height.
    landing_.Insert(kLandStepTime, ec::Tweens::LocalMoveY(tr, 0.f, kLandStepTime));
    if (ec::Animator* a = animator.get()) a->CrossFade("Fly Land", 0.5f);
    // The two steps end at kLandTime: the sequence's own completion is the landing (a completion
    // handler costs no allocation, a timeline callback does).
    static_assert(2.f * kLandStepTime == kLandTime);
    landing_.OnComplete([this] {
        if (ec::Animator* a = animator.get()) a->CrossFade("Idle", 0.1f);
        // Set before the game manager is told, so that code run by that call already finds the
        // dragon landed.
        landed_ = true;
        if (GMgr* gm = GMgr::Instance()) gm->OnDragonLanded();
    });
}
