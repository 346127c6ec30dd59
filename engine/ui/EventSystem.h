#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace ec {

class Canvas;
class Graphic;
class UiSystem;

// The result of a pointer hit test.
struct UiRaycastHit {
    Graphic* graphic = nullptr;  // topmost graphic that blocks pointers, or null
    bool interactable = false;   // false when a canvas group above it is not interactable
};

// Routes one pointer (a mouse or the first finger) from an abstract feed to the UI.
//
// A press goes to the topmost graphic under the pointer that takes pointers (raycastTarget, and
// no canvas group above it that stops blocking) on screen canvases with an enabled
// GraphicRaycaster, topmost canvas first. If a canvas group above it is not interactable the
// press is swallowed there. Otherwise: the pointer-down goes to the nearest handler of downs from
// the hit object up; the release sends the pointer-up to the object that took the press, and a
// click to the press's click handler when the release is over that same handler. Moving the
// pointer 10 px or more from the press starts a drag when a drag handler lies above the hit
// object: the object that took the press then gets its pointer-up at once, and no click follows.
class EventSystem {
public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    static EventSystem* Current();

    // Each returns whether the pointer is over a UI element that blocks it (so the game should
    // not take it as a tap on the world).
    bool PointerDown(glm::vec2 screenPos);
    bool PointerMove(glm::vec2 screenPos);
    bool PointerUp(glm::vec2 screenPos);

    UiRaycastHit Raycast(glm::vec2 screenPos);
    bool IsPointerOverUi(glm::vec2 screenPos) { return Raycast(screenPos).graphic != nullptr; }
    bool pressed() const { return pressed_; }

    float dragThreshold = 10.f;  // pixels

private:
    UiSystem& ui_;
    bool pressed_ = false;
    PointerEventData data_;
    Ref<GameObject> press_, click_, drag_;
};

// Finds the nearest object from `from` upwards with a handler of `kind` (null when none).
GameObject* FindPointerHandler(GameObject* from, PointerEventKind kind);
// Hands the event to every handler of `kind` on `target`; false when it has none.
bool SendPointerEvent(GameObject* target, PointerEventKind kind, PointerEventData& data);

}  // namespace ec
