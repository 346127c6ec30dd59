/*
 * Keeps a row of pages laid out and slides their container so that one page fills the viewport.
 * Drag events write the content's x directly and, on release, choose a page; Update then eases x
 * towards minus the page index times the page width. The dragging flag holds that easing off, and
 * the settled flag switches it to exact tracking of the target. Positions go through the content's
 * anchoredPosition field, which the RectTransform layout later applies.
 */
#include "engine/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAction.h"

namespace ec {

EC_COMPONENT(ScrollSnap, "ScrollSnap") {
    type.Field("content", &ScrollSnap::content);
    type.Field("startingPage", &ScrollSnap::startingPage);
    type.Field("snapSpeed", &ScrollSnap::snapSpeed);
    type.Field("swipeThreshold", &ScrollSnap::swipeThreshold);
}

int ScrollSnap::pageCount() const {
    return content ? content->transform().childCount() : 0;
}

int ScrollSnap::ClampPage(int page) const {
    return std::clamp(page, 0, std::max(pageCount() - 1, 0));
}

float ScrollSnap::PageWidth() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().size.x : 0.f;
}

// Rewrites the anchors, pivot and size of the content and its pages, so values set on them
// elsewhere do not last. With a width of 400 and three pages, the content is 1200 wide and the
// pages start at 0, 400 and 800.
void ScrollSnap::LayoutPages() {
    RectTransform* c = content.get();
    if (!c) return;
    const float w = PageWidth();
    c->anchorMin = {0.f, 0.f};
    c->anchorMax = {0.f, 1.f};
    c->pivot = {0.f, 0.5f};
    c->sizeDelta = {w * float(pageCount()), 0.f};
    int i = 0;
    for (Transform* child : c->transform().children()) {
        if (auto* page = child->gameObject().GetComponent<RectTransform>()) {
            page->anchorMin = {0.f, 0.f};
            page->anchorMax = {0.f, 1.f};
            page->pivot = {0.f, 0.5f};
            page->sizeDelta = {w, 0.f};
            page->anchoredPosition = {w * float(i), 0.f};
        }
        // Counts children without a RectTransform too, which keeps the slots in line with
        // pageCount.
        ++i;
    }
}

float ScrollSnap::ContentX() const {
    return content ? content->anchoredPosition.x : 0.f;
}

void ScrollSnap::SetContentX(float x) {
    if (content) content->anchoredPosition.x = x;
}

// The old page is read before anything is written, and listeners are told last, so a handler that
// asks for currentPage gets the new one. Asking for the current page raises nothing but still
// restarts the easing.
void ScrollSnap::SetPage(int page) {
    page = ClampPage(page);
    settled_ = false;
    const int before = currentPage();
    if (started_)
        page_ = page;
    else
        startingPage = page;  // Start opens there
    if (page != before) onPageChanged.Raise(page);
}

void ScrollSnap::GoToPage(int page, bool immediate) {
    SetPage(page);
    if (immediate) {
        LayoutPages();
        SetContentX(-PageWidth() * float(currentPage()));
        settled_ = true;
    }
}

// Clamps again because the number of pages may have changed since startingPage was set.
void ScrollSnap::Start() {
    page_ = ClampPage(startingPage);
    started_ = true;
    LayoutPages();
    SetContentX(-PageWidth() * float(page_));
}

bool ScrollSnap::HandlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag ||
           kind == PointerEventKind::EndDrag;
}

void ScrollSnap::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    // Pointer positions are screen pixels; the content moves in the viewport's units.
    const float scale = std::max(std::abs(transform().lossyScale().x), 1e-6f);
    const float w = PageWidth();
    switch (kind) {
        case PointerEventKind::BeginDrag:
            dragging_ = true;
            dragStartX_ = ContentX();
            pointerStartX_ = data.pressPosition.x;
            [[fallthrough]];
        case PointerEventKind::Drag: {
            // A little give beyond the first and last page.
            const float minX = -w * float(std::max(pageCount() - 1, 0)) - w * 0.25f;
            const float x = dragStartX_ + (data.position.x - pointerStartX_) / scale;
            // The give is a quarter page: with a width of 400 and three pages, x stays between
            // -900 and 100.
            SetContentX(std::clamp(x, minX, w * 0.25f));
            break;
        }
        case PointerEventKind::EndDrag: {
            dragging_ = false;
            // The page numbers below divide by the width.
            if (w <= 0.f) break;
            const float moved = ContentX() - dragStartX_;
            const int startPage = static_cast<int>(std::lround(-dragStartX_ / w));
            int target = static_cast<int>(std::lround(-ContentX() / w));
            // Only applies when rounding gives the starting page. With a width of 400 and a
            // threshold of 0.15, dragging from x 0 to -80 rounds to page 0, but 80 exceeds 60, so
            // the target becomes page 1. SetPage clamps a step past either end.
            if (target == startPage && std::abs(moved) >= swipeThreshold * w)
                target += moved < 0.f ? 1 : -1;
            SetPage(target);
            settled_ = false;
            break;
        }
        default:
            break;
    }
}

// The layout runs first, even during a drag, so pages follow a resized viewport before the target
// is computed.
void ScrollSnap::Update() {
    LayoutPages();
    if (dragging_) return;
    const float target = -PageWidth() * float(page_);
    const float x = ContentX();
    if (settled_) {
        // Pages change width with the window: a settled view stays on its page.
        if (x != target) SetContentX(target);
        return;
    }
    const float k = 1.f - std::exp(-snapSpeed * Time::unscaledDeltaTime());
    float next = x + (target - x) * k;
    // Easing alone would only creep closer, so the last half unit is closed at once.
    if (std::abs(target - next) < 0.5f) {
        next = target;
        settled_ = true;
    }
    SetContentX(next);
}

}  // namespace ec

namespace ec {
namespace {
// Registration runs during static initialisation; the second action is registered only if the
// first call returns true.
const bool kActions = UiActions::Register(&ScrollSnap::NextPage, "NextPage") &&
                      UiActions::Register(&ScrollSnap::PreviousPage, "PreviousPage");
}  // namespace
}  // namespace ec
