/*
 * Takes a burnable object from intact to burned and back. A flame trigger leads to Burn, which
 * spawns fire and a coin, adds money, may burst the object into rigid pieces, and either swaps the
 * material or starts a gradual darkening in Update. Initialize records the material, colour and
 * piece poses that ResetObject later restores, so it must run while the object is still intact.
 * Update switches the component off once there is nothing left to darken.
 */
#include "game/world/EnvironmentController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Codec.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/pools/GamePool.h"
#include "game/runner/CoinPopup.h"

using Corvex::Constants::Const;

// The recorded default material, colour and poses are not listed here, because Initialize fills
// them at run time.
EC_COMPONENT(EnvironmentController, "EnvironmentController") {
    type.Field("meshRenderer", &EnvironmentController::meshRenderer);
    type.Field("useGradient", &EnvironmentController::useGradient);
    type.Field("hexColor", &EnvironmentController::hexColor);
    type.Field("lerpEndColor", &EnvironmentController::lerpEndColor);
    type.Field("isExploding", &EnvironmentController::isExploding);
    type.Field("childRbs", &EnvironmentController::childRbs);
    type.Field("burningTime", &EnvironmentController::burningTime);
    type.Field("fireScale", &EnvironmentController::fireScale);
    type.Field("coinSize", &EnvironmentController::coinSize);
    type.Field("explosion_wholeObject", &EnvironmentController::explosion_wholeObject);
}

namespace {

// Returns -1 for a character that is no hex digit; the caller tests for it before combining a
// pair.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Accepts six or eight hex digits with an optional leading '#', and writes `out` only on success,
// so a bad text leaves the previous colour. With six digits alpha stays 1: "#FF8000" gives 255/255
// = 1, 128/255 = about 0.5, 0 and 1.
bool EnvironmentController::TryParseHtmlColor(std::string_view text, ec::Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    float channels[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

void EnvironmentController::EditorInitialize() {
    if (isExploding) {
        // Emptied first, so that running this again does not list the same pieces twice.
        childRbs.clear();
        for (ec::Rigidbody* rb : GetComponentsInChildren<ec::Rigidbody>(true))
            childRbs.emplace_back(rb);
    }
    TryParseHtmlColor(hexColor, lerpEndColor);
    meshRenderer = GetComponent<ec::MeshRenderer>();
}

void EnvironmentController::ClearRigidbodiesDebug() {
    childRbs.clear();
    rbDefaultLocalPositions.clear();
    rbDefaultLocalRotations.clear();
}

void EnvironmentController::Initialize() {
    // Content carries the burned colour as text; there is no editor pass that stores it parsed.
    if (!hexColor.empty()) TryParseHtmlColor(hexColor, lerpEndColor);
    ec::MeshRenderer* renderer = meshRenderer.get();
    if (useGradient && renderer && renderer->sharedMaterial)
        defaultColor = renderer->sharedMaterial->color;
    // Burn may replace this material on the renderer, so calling Initialize on a burned object
    // would record the burned material as the default.
    if (renderer) defaultMaterial = renderer->sharedMaterial;
    propertyBlock.Clear();
    rbDefaultLocalPositions.clear();
    rbDefaultLocalRotations.clear();
    if (isExploding && !childRbs.empty()) {
        for (const ec::Ref<ec::Rigidbody>& ref : childRbs) {
            const ec::Rigidbody* rb = ref.get();
            // A missing piece still gets a placeholder pose, which keeps both lists aligned by
            // index with childRbs for ResetObject.
            rbDefaultLocalPositions.push_back(rb ? rb->transform().localPosition()
                                                 : glm::vec3(0.f));
            rbDefaultLocalRotations.push_back(rb ? rb->transform().localRotation()
                                                 : glm::quat(1.f, 0.f, 0.f, 0.f));
        }
    }
}

void EnvironmentController::Awake() {
    SetEnabled(Darkening());
}

void EnvironmentController::OnTriggerEnter(ec::Collider& other) {
    if (!other.CompareTag(FLAME_TAG)) return;
    Burn();
}

void EnvironmentController::Burn() {
    // Later flame contacts stop here, so the money is added once until ResetObject clears the
    // flag.
    if (IsBurned) return;
    IsBurned = true;
    if (isExploding) Explode();
    const glm::vec3 at = transform().position();
    GamePool* pool = GamePool::Instance();
    // An object already marked as burning gets no second fire, but its coin and money still
    // follow. Without a pool the money and the change of look still happen.
    if (!isBurning && pool) {
        if (ec::GameObject* fire = pool->Spawn(FINISH_FIRE_GAMEPOOL_NAME, at, {-90.f, 0.f, 0.f}))
            fire->transform().SetLocalScale(glm::vec3(static_cast<float>(fireScale)));
    }
    if (ec::GameObject* coin =
            pool ? pool->Spawn(FINISH_COIN_GAMEPOOL_NAME, at, glm::vec3(0.f)) : nullptr) {
        coin->transform().SetLocalScale(glm::vec3(coinSize));
        if (CoinPopup* popup = coin->GetComponent<CoinPopup>()) popup->Animate();
    }
    if (GMgr* gm = GMgr::Instance())
        gm->SetCollectedCurrencyDuringFinish(gm->CollectedCurrencyDuringFinish() + coins);
    isBurning = true;
    if (Darkening()) SetEnabled(true);
    VibrationMgr::VibrateThrottle(VibrationThrottleType::FIRE_BURN_OBJECT, 0.7f);
    // Only the renderer's pointer changes; the original material is not modified, so other objects
    // sharing it keep their look.
    if (!useGradient) {
        ec::MeshRenderer* renderer = meshRenderer.get();
        ec::Material* burned = Const::Materials().burnedMaterial;
        if (renderer && burned) renderer->sharedMaterial = burned;
    }
}

// Swaps the whole object for its pieces and throws them upwards. The same two random factors steer
// push and spin: a = 1 and b = -1 give a force of (200, 400, -200) and a torque of (40, 80, -40).
void EnvironmentController::Explode() {
    if (ec::GameObject* whole = explosion_wholeObject.get()) whole->SetActive(false);
    for (const ec::Ref<ec::Rigidbody>& ref : childRbs) {
        ec::Rigidbody* rb = ref.get();
        if (!rb) continue;
        const float a = static_cast<float>(ec::Random::Range(-2, 2));
        const float b = static_cast<float>(ec::Random::Range(-2, 2));
        rb->gameObject().SetActive(true);
        // Has to come before the push, since a kinematic body does not respond to forces.
        rb->isKinematic = false;
        rb->AddForce({200.f * a, 400.f, 200.f * b});
        rb->AddTorque({40.f * a, 80.f, 40.f * b});
    }
}

void EnvironmentController::Update() {
    if (!Darkening()) {
        SetEnabled(false);
        return;
    }
    timer += ec::Time::deltaTime();
    // With a burningTime of 2 and 0.5 seconds elapsed, k is 0.25, a quarter of the way from white
    // to the end colour. A time of zero or less finishes in one update and avoids the division.
    const float k = burningTime > 0.f ? std::clamp(timer / burningTime, 0.f, 1.f) : 1.f;
    propertyBlock.SetColor(COLOR_PROPERTY_NAME,
                           ec::Color::Lerp(ec::Color::white(), lerpEndColor, k));
    if (ec::MeshRenderer* renderer = meshRenderer.get()) renderer->SetPropertyBlock(propertyBlock);
    // Fully burned: the colour stays as it is until the next reset.
    if (k >= 1.f) SetEnabled(false);
}

// Undoes the look and the flags of Burn and the scatter of Explode, so the object can burn again.
// Money already added stays, and spawned fire and coins are not touched.
void EnvironmentController::ResetObject() {
    IsBurned = false;
    isBurning = false;
    timer = 0.f;
    SetEnabled(false);
    if (ec::MeshRenderer* renderer = meshRenderer.get()) {
        if (useGradient) propertyBlock.SetColor(COLOR_PROPERTY_NAME, defaultColor);
        renderer->SetPropertyBlock(propertyBlock);
        // An item reset before it was ever initialised keeps the material it has.
        if (!useGradient && defaultMaterial) renderer->sharedMaterial = defaultMaterial;
    }
    if (!isExploding) return;
    if (ec::GameObject* whole = explosion_wholeObject.get()) whole->SetActive(true);
    for (size_t i = 0; i < childRbs.size(); ++i) {
        ec::Rigidbody* rb = childRbs[i].get();
        if (!rb) continue;
        rb->gameObject().SetActive(false);
        rb->isKinematic = true;
        // Motion left from the last burst is cleared, so it does not carry over into the next one.
        rb->velocity = glm::vec3(0.f);
        rb->angularVelocity = glm::vec3(0.f);
        rb->angularDrag = 0.f;
        // The pose lists are empty until Initialize has run; the pieces then keep the pose they
        // have.
        if (i < rbDefaultLocalPositions.size())
            rb->transform().SetLocalPosition(rbDefaultLocalPositions[i]);
        if (i < rbDefaultLocalRotations.size())
            rb->transform().SetLocalRotation(rbDefaultLocalRotations[i]);
    }
}
