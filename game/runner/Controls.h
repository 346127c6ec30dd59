#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/physics/Physics2D.h"
#include "game/core/ComponentSingleton.h"
#include "game/runner/Swipe.h"

namespace ec {
class GameObject;
}

// The game's one reader of the pointer: per-frame press flags, the pointer position in screen
// pixels, swipes, and picking of 2D and 3D colliders under the finger. Desktop builds read mouse
// button 0, phones read touch 0; other platforms keep their flags as they are.
class Controls final : public ComponentSingleton<Controls> {
public:
    // While set, Update does nothing: the flags keep their values and no swipe is recognised.
    bool InputLocked = false;
    bool TouchDown = false;   // a press began this frame
    bool TouchUp = false;     // a press ended this frame
    bool IsDragging = false;  // from the frame a press began until the frame it ended

    // Listeners receive the one shared swipe record.
    ec::Event<Swipe&> onSwipe;

    ec::RaycastHit2D hit;   // last Raycast
    ec::RaycastHit2D hit2;  // last per-finger cast of IsObjectClicked
    bool touching = false;
    glm::vec2 touchPos{0.f};  // world position of the last finger IsObjectClicked tested

    Swipe swipe;
    glm::vec2 tmp{0.f};  // normalised direction of the last swipe
    glm::vec2 firstPressPos{0.f};
    glm::vec2 secondPressPos{0.f};

    // The largest distance a 3D pick reaches, in world units.
    static constexpr float kPickDistance = 100.f;

    bool Multitouch() const;
    // Screen pixels, y from the bottom: the mouse on desktop, else touch 0 or (0, 0) without one.
    glm::vec2 TouchPosition() const;

    void ClearOnSwipeListeners() { onSwipe.Clear(); }

    // A point query at a 2D world point; the result is kept in `hit` too.
    ec::RaycastHit2D Raycast(glm::vec2 worldPoint);
    // The object under the pointer while it is pressed (or released this frame), within
    // kPickDistance of the main camera; null otherwise.
    ec::GameObject* Raycast3D();
    bool Is3DObjectClicked(const ec::GameObject& gob);
    bool IsAny3DObjectClicked();
    // Whether a pressed finger is on `gob`'s 2D collider. The flag is accepted for callers that
    // pass it and not consulted.
    bool IsObjectClicked(const ec::GameObject& gob, bool THISISFOR2DOBJECTSYOUFOLK = true);

    // The direction a normalised swipe vector names, or `previous` for a diagonal.
    static SwipeDirection Classify(glm::vec2 normalised, SwipeDirection previous);

    void Awake() override;
    void Update() override;

private:
    void CheckSwipe();
    bool PickUnderPointer(ec::GameObject*& picked);
};
