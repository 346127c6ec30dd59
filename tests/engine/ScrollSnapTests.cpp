// The paged scroll view's starting page: where it opens, whatever the content asks for.

#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/UiSystem.h"

namespace {

using ec::GameObject;
using ec::RectTransform;

// A 900-unit-wide viewport on a screen canvas with `pages` pages in its content.
struct PagedView {
    // Constructed before the body of the constructor runs, which asks for the current UI system
    // and creates objects in this engine's world.
    ec::Engine engine;
    ec::ScrollSnap* snap = nullptr;
    RectTransform* content = nullptr;
    // Page numbers in the order onPageChanged gave them, so a test can check both their values and
    // how many came.
    std::vector<int> reports;

    PagedView(int pages, int startingPage) {
        ec::UiSystem::Current()->SetScreenSize({540, 960});
        GameObject* canvas = engine.world().CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<ec::Canvas>();
        canvas->AddComponent<ec::GraphicRaycaster>();
        GameObject* viewport = Child(canvas, "Viewport");
        auto& rt = *viewport->GetComponent<RectTransform>();
        // With both anchors at one point the size is sizeDelta itself, so the viewport is 900 wide
        // whatever the canvas measures, and pages lie 900 apart.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
        rt.sizeDelta = {900, 600};
        GameObject* contentGo = Child(viewport, "Content");
        for (int i = 0; i < pages; ++i) Child(contentGo, "Page");
        content = contentGo->GetComponent<RectTransform>();
        snap = viewport->AddComponent<ec::ScrollSnap>();
        snap->content = content;
        // Set before the first frame, as the component is added first and opens on this page when
        // frames begin to run.
        snap->startingPage = startingPage;
        // Captures this, so the view has to stay where it was constructed; a copy would still
        // report into the original.
        snap->onPageChanged.Add([this](int p) { reports.push_back(p); });
    }
    GameObject* Child(GameObject* parent, const char* name) {
        GameObject* go = engine.world().CreateGameObject(name);
        go->transform().SetParent(&parent->transform(), false);
        go->AddComponent<RectTransform>();
        return go;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.f / 60.f);
    }
};

// A page outside the range goes to the nearest one there is: of 3 pages, 7 gives page 2 and -3
// gives page 0. With no pages at all the answer is 0.
TEST(ScrollSnapStartTest, OpensOnTheStartingPageClampedToThePagesThereAre) {
    struct Case {
        const char* name;
        int pages, startingPage, page;
    };
    const Case cases[] = {
        {"first", 3, 0, 0},         {"middle", 3, 1, 1},    {"last", 3, 2, 2},
        {"past the last", 3, 7, 2}, {"negative", 3, -3, 0}, {"no pages", 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagedView view(c.pages, c.startingPage);
        // Whoever sets up around the view before its first frame reads the page it will open on.
        EXPECT_EQ(view.snap->currentPage(), c.page) << "before the first frame";
        view.Step();
        EXPECT_EQ(view.snap->currentPage(), c.page);
        // Settled after a single frame, so the view opens in place and does not scroll there from
        // page 0.
        EXPECT_TRUE(view.snap->isSettled());
        // The content moves left by one viewport width for each page: page 2 stands at -1800.
        EXPECT_FLOAT_EQ(view.content->anchoredPosition.x, -900.f * float(c.page));
        // One more second of frames, enough for a late correction or drift to show.
        view.Step(60);
        EXPECT_FLOAT_EQ(view.content->anchoredPosition.x, -900.f * float(c.page)) << "stays put";
        EXPECT_TRUE(view.reports.empty()) << "opening on a page is no change of page";
    }
}

TEST(ScrollSnapStartTest, APageAskedForBeforeTheFirstFrameIsWhereItOpens) {
    PagedView view(3, 1);
    view.snap->GoToPage(2);
    EXPECT_EQ(view.snap->currentPage(), 2);
    // The request replaces the starting page at once and, being a real change from 1 to 2, is
    // reported before any frame runs.
    EXPECT_EQ(view.reports, std::vector<int>{2});
    view.Step(60);
    EXPECT_EQ(view.snap->currentPage(), 2);
    EXPECT_FLOAT_EQ(view.content->anchoredPosition.x, -1800.f);
    // Still one report: opening on the requested page must not announce it again.
    EXPECT_EQ(view.reports, std::vector<int>{2});

    PagedView clamped(3, 0);
    // Page 9 is clamped to 2 before it is reported, so listeners never see a page that isn't
    // there.
    clamped.snap->GoToPage(9, true);
    EXPECT_EQ(clamped.reports, std::vector<int>{2});
    clamped.Step();
    EXPECT_EQ(clamped.snap->currentPage(), 2);
    // Checked after one frame only, so the content has to be at the page from the start.
    EXPECT_FLOAT_EQ(clamped.content->anchoredPosition.x, -1800.f);
}

}  // namespace
