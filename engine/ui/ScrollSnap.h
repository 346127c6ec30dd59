#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace ec {

class RectTransform;

// A horizontal paged scroll view. It sits on the viewport (give it a RectMask and a raycast
// target image so drags anywhere on it are caught); the children of `content` are the pages, laid
// side by side, each as wide as the viewport and as tall as the content. Dragging moves the pages
// with the finger; on release the view snaps to the nearest page, or to the next one in the
// direction of the drag once the drag covered `swipeThreshold` of a page. `onPageChanged` reports
// the page the view settles on whenever it changes (on release, or GoToPage). The view animates
// in real time, so it keeps working while the game is paused.
class ScrollSnap final : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    int startingPage = 0;
    float snapSpeed = 12.f;        // how fast it settles (per second; higher is snappier)
    float swipeThreshold = 0.15f;  // fraction of a page

    Event<int> onPageChanged;

    // Before the first frame: the page it will open on.
    int currentPage() const { return started_ ? page_ : ClampPage(startingPage); }
    int pageCount() const;
    bool isSettled() const { return !dragging_ && settled_; }
    // Clamped to the pages there are. Immediate jumps there without animating. Before the first
    // frame it changes the page the view opens on.
    void GoToPage(int page, bool immediate = false);
    void NextPage() { GoToPage(currentPage() + 1); }
    void PreviousPage() { GoToPage(currentPage() - 1); }

    bool HandlesPointer(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

    void Start() override;
    void Update() override;

private:
    int ClampPage(int page) const;
    float PageWidth() const;
    void LayoutPages();
    float ContentX() const;
    void SetContentX(float x);
    void SetPage(int page);

    int page_ = 0;
    bool started_ = false;
    bool dragging_ = false;
    bool settled_ = true;
    float dragStartX_ = 0.f;
    float pointerStartX_ = 0.f;
};

}  // namespace ec
