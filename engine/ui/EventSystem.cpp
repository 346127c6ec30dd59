/*
 * Hit-tests the canvases and turns a down, move, up sequence into events on scene objects. A press
 * raycasts once and fixes which objects will take the up, the click and the drag; later moves go
 * to that drag object whatever lies under the pointer, and the release raycasts again to decide
 * the click. One PointerEventData lives from press to release and is handed to the handlers by
 * reference, so what a handler changes in it is seen by later steps.
 */
#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

namespace ec {

namespace {

// The screen position is taken as a world position at z 0, so canvas world units must be screen
// pixels here.
bool Inside(const Transform& t, const UiRect& r, glm::vec2 screenPos) {
    const glm::vec3 local = t.InverseTransformPoint({screenPos, 0.f});
    return r.Contains({local.x, local.y});
}

// Topmost hit in the subtree: children from the last (drawn on top) to the first, then the
// object itself. Rectangles are worked out top-down from the canvas's (`parentRect` is null for
// the canvas itself).
bool Visit(Transform& t, glm::vec2 pos, bool interactable, UiRaycastHit& out,
           const UiRect* parentRect) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return false;
    RectTransform* rt = RectTransform::Of(go);
    // An object without a RectTransform ends the walk, so nothing below it can be hit either.
    if (!rt) return false;
    if (CanvasGroup* g = rt->canvasGroup()) {
        if (!g->blocksRaycasts) return false;
        // Once a group has cleared the flag, no group further down can set it again.
        interactable = interactable && g->interactable;
    }
    const UiRect r = parentRect ? rt->RectIn(*parentRect) : rt->rect();
    if (rt->rectMask() && !Inside(t, r, pos)) return false;
    // Children are tried even when the point is outside this rectangle, since without a mask they
    // may stick out of it.
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Visit(**it, pos, interactable, out, &r)) return true;
    Graphic* graphic = rt->graphic();
    if (graphic && graphic->raycastTarget && Inside(t, r, pos)) {
        out = {graphic, interactable};
        return true;
    }
    return false;
}

}  // namespace

EventSystem* EventSystem::Current() {
    UiSystem* ui = UiSystem::Current();
    return ui ? &ui->events() : nullptr;
}

GameObject* FindPointerHandler(GameObject* from, PointerEventKind kind) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            if (!c->isActiveAndEnabled()) continue;
            // PointerHandler is not a Component, so the dynamic cast crosses from one base of the
            // object to the other.
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->HandlesPointer(kind))
                return &t->gameObject();
        }
    }
    return nullptr;
}

bool SendPointerEvent(GameObject* target, PointerEventKind kind, PointerEventData& data) {
    if (!target) return false;
    bool any = false;
    // By index: a handler may add components to its object.
    for (size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && h->HandlesPointer(kind)) {
            h->OnPointerEvent(kind, data);
            any = true;
        }
    }
    return any;
}

UiRaycastHit EventSystem::Raycast(glm::vec2 screenPos) {
    ui_.PrepareFrame();
    const auto& canvases = ui_.canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
        GraphicRaycaster* raycaster = canvas->GetComponent<GraphicRaycaster>();
        // A canvas passed over here hides nothing: the search goes on to the canvases behind it.
        if (!raycaster || !raycaster->enabled()) continue;
        UiRaycastHit hit;
        if (Visit(canvas->transform(), screenPos, true, hit, nullptr)) return hit;
    }
    return {};
}

bool EventSystem::PointerDown(glm::vec2 pos) {
    if (pressed_) PointerUp(data_.position);  // a lost release: finish the old press first
    const UiRaycastHit hit = Raycast(pos);
    pressed_ = true;
    data_ = PointerEventData{};
    data_.position = data_.pressPosition = pos;
    // Cleared before the early returns, so a press on empty space or a non-interactable element
    // leaves no target from an earlier press.
    press_ = click_ = drag_ = nullptr;
    if (!hit.graphic) return false;
    data_.hit = &hit.graphic->gameObject();
    if (!hit.interactable) return true;
    data_.eligibleForClick = true;
    GameObject* down = FindPointerHandler(data_.hit, PointerEventKind::Down);
    GameObject* click = FindPointerHandler(data_.hit, PointerEventKind::Click);
    GameObject* drag = FindPointerHandler(data_.hit, PointerEventKind::BeginDrag);
    // Without a down handler the click handler takes the press, so it still gets the Up.
    press_ = down ? down : click;
    click_ = click;
    drag_ = drag;
    data_.pointerPress = press_.get();
    // Sent last, so the handler already finds the press state and pointerPress filled in.
    if (down) SendPointerEvent(down, PointerEventKind::Down, data_);
    return true;
}

bool EventSystem::PointerMove(glm::vec2 pos) {
    if (!pressed_) return IsPointerOverUi(pos);
    data_.delta = pos - data_.position;
    data_.position = pos;
    if (GameObject* drag = drag_.get()) {
        // Measured from the press, not the last move, so slow moves add up: from (100, 100) with a
        // threshold of 10, (106, 107) is about 9.2 away and does nothing, while (106, 108) is
        // exactly 10 and starts the drag.
        if (!data_.dragging && glm::length(pos - data_.pressPosition) >= dragThreshold) {
            data_.dragging = true;
            data_.eligibleForClick = false;
            // The drag takes over: whatever took the press is released now.
            if (GameObject* press = press_.get(); press && press != drag) {
                SendPointerEvent(press, PointerEventKind::Up, data_);
                press_ = nullptr;
                data_.pointerPress = nullptr;
            }
            SendPointerEvent(drag, PointerEventKind::BeginDrag, data_);
        }
        // The move that starts a drag sends BeginDrag and then Drag. drag_ is read afresh because
        // a handler above may have ended the press, which clears it.
        if (data_.dragging && drag_.get())
            SendPointerEvent(drag_.get(), PointerEventKind::Drag, data_);
    }
    return true;
}

bool EventSystem::PointerUp(glm::vec2 pos) {
    if (!pressed_) return IsPointerOverUi(pos);
    data_.delta = pos - data_.position;
    data_.position = pos;
    pressed_ = false;
    // Taken before any handler runs, so what an Up handler hides or moves does not change which
    // graphic the release landed on.
    const UiRaycastHit hit = Raycast(pos);
    if (GameObject* press = press_.get()) SendPointerEvent(press, PointerEventKind::Up, data_);
    // Handlers are compared, not graphics: pressing one child of a clickable object and releasing
    // over another still clicks if both lead up to the same handler.
    if (data_.eligibleForClick && click_.get() && hit.graphic && hit.interactable &&
        FindPointerHandler(&hit.graphic->gameObject(), PointerEventKind::Click) == click_.get()) {
        data_.hit = &hit.graphic->gameObject();
        SendPointerEvent(click_.get(), PointerEventKind::Click, data_);
    }
    // An object that is both press and drag target kept its press during the drag, so it gets Up
    // first and EndDrag after.
    if (data_.dragging && drag_.get())
        SendPointerEvent(drag_.get(), PointerEventKind::EndDrag, data_);
    press_ = click_ = drag_ = nullptr;
    data_.dragging = false;
    return hit.graphic != nullptr;
}

}  // namespace ec
