/*
 * Turns mouse or touch input into the flags TouchDown, TouchUp and IsDragging once per Update,
 * then measures swipes between press and release and raises onSwipe. The picking methods read
 * those same flags, so their answers reflect the latest unlocked Update. 3D picks cast a ray from
 * the main camera, while 2D picks query the world point under the pointer and, with several
 * fingers down, under each of them.
 */
#include "game/runner/Controls.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "game/util/ScreenUtils.h"

EC_COMPONENT(Controls, "Controls") {}

namespace {

// Positions closer than this (squared) are one place: releasing there is a tap.
constexpr float kSamePlaceSq = 1e-10f;
// Guards the division that turns a movement into a unit vector.
constexpr float kShortestDirection = 1e-5f;
// Within 30 degrees of an axis: the other coordinate of the unit vector is under sin 30.
constexpr float kAxisBand = 0.5f;

bool IsPhone() {
    return ec::Application::isMobilePlatform();
}

// The owner of a 2D hit, or null when the hit has none.
ec::GameObject* HitObject(const ec::RaycastHit2D& h) {
    return h.collider ? &h.collider->gameObject() : nullptr;
}

}  // namespace

void Controls::Awake() {
    ComponentSingleton<Controls>::Awake();
    swipe = Swipe{};
    InputLocked = false;
}

bool Controls::Multitouch() const {
    return ec::Input::touchCount() > 1;
}

glm::vec2 Controls::TouchPosition() const {
    if (ec::Application::isDesktop()) {
        const glm::vec3 m = ec::Input::mousePosition();
        return {m.x, m.y};
    }
    if (ec::Input::touchCount() == 0) return {0.f, 0.f};
    return ec::Input::GetTouch(0).position;
}

void Controls::Update() {
    if (InputLocked) return;

    if (ec::Application::isDesktop()) {
        if (ec::Input::GetMouseButtonDown(0)) {
            TouchDown = true;
            IsDragging = true;
        } else {
            TouchDown = false;
        }
        if (ec::Input::GetMouseButtonUp(0)) {
            TouchUp = true;
            IsDragging = false;
        } else {
            TouchUp = false;
        }
    } else if (IsPhone()) {
        // With no touch left the drag is dropped as well. A touch that goes away without an Ended
        // phase finishes here, with no TouchUp and so no swipe.
        if (ec::Input::touchCount() == 0) {
            TouchDown = false;
            TouchUp = false;
            IsDragging = false;
        } else {
            const ec::TouchPhase phase = ec::Input::GetTouch(0).phase;
            if (phase == ec::TouchPhase::Began) {
                TouchDown = true;
                IsDragging = true;
            } else {
                TouchDown = false;
            }
            if (phase == ec::TouchPhase::Ended) {
                TouchUp = true;
                IsDragging = false;
            } else {
                TouchUp = false;
            }
        }
    }

    // Has to follow the flag updates above, since it acts on this frame's press and release.
    CheckSwipe();
}

// A unit vector cannot have both coordinates inside the band, so at most one direction matches.
// (0.3, 0.95) gives UP and (-0.9, 0.43) gives LEFT, while (0.71, 0.71) matches nothing and returns
// previous, as does a zero vector.
SwipeDirection Controls::Classify(glm::vec2 v, SwipeDirection previous) {
    SwipeDirection d = previous;
    const bool nearVertical = -kAxisBand < v.x && v.x < kAxisBand;
    const bool nearHorizontal = -kAxisBand < v.y && v.y < kAxisBand;
    if (v.y > 0.f && nearVertical) d = SwipeDirection::UP;
    if (v.y < 0.f && nearVertical) d = SwipeDirection::DOWN;
    if (nearHorizontal && v.x < 0.f) d = SwipeDirection::LEFT;
    if (nearHorizontal && v.x > 0.f) d = SwipeDirection::RIGHT;
    return d;
}

void Controls::CheckSwipe() {
    if (!onSwipe.HasSubscribers()) return;
    // If press and release fall in the same frame, both positions are equal and the movement
    // counts as a tap.
    if (TouchDown) firstPressPos = TouchPosition();
    if (!TouchUp) return;
    secondPressPos = TouchPosition();
    const glm::vec2 moved = secondPressPos - firstPressPos;
    // A tap raises nothing and leaves the swipe record as it was.
    if (glm::dot(moved, moved) < kSamePlaceSq) return;

    swipe.start = firstPressPos;
    swipe.end = secondPressPos;
    const float length = glm::length(moved);
    tmp = length > kShortestDirection ? moved / length : glm::vec2(0.f);
    // The record's old direction is the fallback, so a diagonal swipe reports the direction of the
    // swipe before it.
    swipe.SetDirection(Classify(tmp, swipe.Direction()));
    onSwipe.Raise(swipe);
}

ec::RaycastHit2D Controls::Raycast(glm::vec2 worldPoint) {
    hit = ec::Physics2D::Raycast(worldPoint);
    return hit;
}

// Shared by the three 3D queries. On every false return picked is null, so callers may use it only
// after true.
bool Controls::PickUnderPointer(ec::GameObject*& picked) {
    picked = nullptr;
    if (!TouchDown && !IsDragging && !TouchUp) return false;
    ec::Camera* camera = ScreenUtils::MainCamera.get();
    if (!camera) return false;
    const glm::vec3 mouse = ec::Input::mousePosition();
    ec::RaycastHit h;
    if (!ec::Physics::Raycast(camera->ScreenPointToRay(mouse), kPickDistance, h)) return false;
    if (!h.collider) return false;
    picked = &h.collider->gameObject();
    return true;
}

ec::GameObject* Controls::Raycast3D() {
    ec::GameObject* picked = nullptr;
    if (!PickUnderPointer(picked)) return nullptr;
    ec::Log::Write(picked->name());
    return picked;
}

bool Controls::Is3DObjectClicked(const ec::GameObject& gob) {
    ec::GameObject* picked = nullptr;
    // The order matters: picked may be dereferenced only once PickUnderPointer has returned true.
    return PickUnderPointer(picked) && picked->GetInstanceID() == gob.GetInstanceID();
}

bool Controls::IsAny3DObjectClicked() {
    ec::GameObject* picked = nullptr;
    return PickUnderPointer(picked);
}

// Tests the main pointer first and, if that misses and several fingers are down, each touch in
// turn. An object with the wrong collider under the main pointer therefore does not end the
// search.
bool Controls::IsObjectClicked(const ec::GameObject& gob, bool) {
    if (!TouchDown && !IsDragging) return false;
    ec::Camera* camera = ScreenUtils::MainCamera.get();
    if (!camera) return false;

    const glm::vec2 screen = TouchPosition();
    const glm::vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.f});
    Raycast({world.x, world.y});
    if (ec::GameObject* under = HitObject(hit)) {
        // The touching flag records this first test alone. A match found in the finger loop below
        // returns true but leaves it false.
        touching = under == &gob;
        if (touching) return true;
    } else {
        touching = false;
    }

    if (Multitouch()) {
        for (int i = 0; i < ec::Input::touchCount(); ++i) {
            const glm::vec2 p = ec::Input::GetTouch(i).position;
            const glm::vec3 w = camera->ScreenToWorldPoint({p.x, p.y, 0.f});
            touchPos = {w.x, w.y};
            hit2 = ec::Physics2D::Raycast(touchPos);
            // A finger over nothing is simply not on the object.
            ec::GameObject* under = HitObject(hit2);
            // Compares instance ids, where the test above compares addresses.
            if (under && under->GetInstanceID() == gob.GetInstanceID()) return true;
        }
    }
    return false;
}
