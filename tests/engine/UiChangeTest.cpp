// What the UI pass may skip and what it must not: a canvas nobody reads builds no geometry but
// keeps its layout, and once read, every change that must show reaches its draw list, whether the
// list is brought up to date in place or built from scratch.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using ec::GameObject;
using ec::RectTransform;

constexpr float kDt = 1.f / 60.f;

// A small screen: a panel (with a canvas group) holding a label, a badge and a bar, a second
// panel, and a hidden tip.
struct Tree {
    GameObject* root = nullptr;
    ec::Canvas* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* otherPanel = nullptr;
    ec::CanvasGroup* group = nullptr;
    ec::Text* label = nullptr;
    ec::Image* badge = nullptr;
    ec::Image* bar = nullptr;
    GameObject* tip = nullptr;

    static GameObject* Element(ec::Engine& engine, GameObject* parent, const char* name,
                               glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = engine.world().CreateGameObject(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }

    explicit Tree(ec::Engine& engine) {
        root = engine.world().CreateGameObject("Canvas");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<ec::Canvas>();
        panel = Element(engine, root, "Panel", {0.5f, 0.5f}, {0, 200}, {800, 400});
        panel->AddComponent<ec::Image>()->shape = ec::ImageShape::RoundedRectangle;
        group = panel->AddComponent<ec::CanvasGroup>();
        label = Element(engine, panel, "Label", {0.5f, 0.5f}, {0, 0}, {600, 100})
                    ->AddComponent<ec::Text>();
        label->text = "1234";
        label->outlineWidth = 2.f;
        badge =
            Element(engine, panel, "Badge", {0, 0}, {20, 20}, {60, 60})->AddComponent<ec::Image>();
        badge->shape = ec::ImageShape::Circle;
        bar = Element(engine, panel, "Bar", {0.5f, 0.f}, {0, 20}, {700, 30})
                  ->AddComponent<ec::Image>();
        bar->fillMethod = ec::FillMethod::Horizontal;
        bar->SetFillAmount(0.5f);
        otherPanel = Element(engine, root, "Other", {0.5f, 0.5f}, {0, -400}, {600, 300});
        otherPanel->AddComponent<ec::Image>();
        tip = Element(engine, otherPanel, "Tip", {1, 1}, {-10, -10}, {100, 50});
        tip->AddComponent<ec::Image>()->color = {1, 0.5f, 0, 1};
        tip->SetActive(false);
    }
};

void ExpectSameList(const ec::UiDrawList& got, const ec::UiDrawList& expected,
                    const std::string& what) {
    ASSERT_EQ(got.vertices.size(), expected.vertices.size()) << what;
    ASSERT_EQ(got.indices.size(), expected.indices.size()) << what;
    ASSERT_EQ(got.commands.size(), expected.commands.size()) << what;
    for (size_t i = 0; i < got.vertices.size(); ++i) {
        const ec::UiVertex& a = got.vertices[i];
        const ec::UiVertex& b = expected.vertices[i];
        ASSERT_TRUE(a.position == b.position && a.uv == b.uv && a.color == b.color)
            << what << ": vertex " << i;
    }
    EXPECT_EQ(got.indices, expected.indices) << what;
    for (size_t i = 0; i < got.commands.size(); ++i) {
        EXPECT_EQ(got.commands[i].texture, expected.commands[i].texture) << what;
        EXPECT_EQ(got.commands[i].clip, expected.commands[i].clip) << what;
        EXPECT_EQ(got.commands[i].firstIndex, expected.commands[i].firstIndex) << what;
        EXPECT_EQ(got.commands[i].indexCount, expected.commands[i].indexCount) << what;
    }
}

// Each change is made to two copies of the screen: one whose list has been read all along and is
// brought up to date by the pass, one read for the first time after the change and so built from
// scratch. The first must have changed, and both must agree.
TEST(UiChangeTest, EveryChangeThatMustShowReachesAListKeptUpToDate) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> before;  // a state to start from, if any
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"text set", nullptr, [](Tree& t) { t.label->SetText("5678"); }},
        {"text written directly, longer", nullptr, [](Tree& t) { t.label->text = "$ 12,345"; }},
        {"text colour", nullptr,
         [](Tree& t) {
             t.label->SetColor({1, 0, 0, 1});
         }},
        {"outline colour", nullptr,
         [](Tree& t) {
             t.label->outlineColor = {0, 0, 1, 1};
         }},
        {"image alpha written directly", nullptr, [](Tree& t) { t.badge->color.a = 0.25f; }},
        {"image faded out", nullptr, [](Tree& t) { t.badge->SetAlpha(0.f); }},
        {"fill amount", nullptr, [](Tree& t) { t.bar->SetFillAmount(0.8f); }},
        {"deactivated", nullptr, [](Tree& t) { t.badge->gameObject().SetActive(false); }},
        {"activated", nullptr, [](Tree& t) { t.tip->SetActive(true); }},
        {"component disabled", nullptr, [](Tree& t) { t.badge->SetEnabled(false); }},
        {"reparented", nullptr,
         [](Tree& t) { t.badge->transform().SetParent(&t.otherPanel->transform(), false); }},
        {"sibling order", nullptr, [](Tree& t) { t.badge->transform().SetAsFirstSibling(); }},
        {"anchors written directly", nullptr,
         [](Tree& t) {
             auto* rt = t.badge->GetComponent<RectTransform>();
             rt->anchorMin = rt->anchorMax = {1, 1};
         }},
        {"parent resized", nullptr,
         [](Tree& t) {
             t.panel->GetComponent<RectTransform>()->sizeDelta = {900, 500};
         }},
        {"moved through the Transform", nullptr,
         [](Tree& t) {
             t.panel->transform().SetLocalPosition({50, 60, 0});
         }},
        {"scaled", nullptr,
         [](Tree& t) {
             t.panel->transform().SetLocalScale({0.9f, 0.9f, 1});
         }},
        {"group alpha", nullptr, [](Tree& t) { t.group->SetAlpha(0.5f); }},
        {"group alpha written directly to zero", nullptr, [](Tree& t) { t.group->alpha = 0.f; }},
        {"group faded back in", [](Tree& t) { t.group->alpha = 0.f; },
         [](Tree& t) { t.group->alpha = 1.f; }},
        {"group disabled", [](Tree& t) { t.group->alpha = 0.3f; },
         [](Tree& t) { t.group->SetEnabled(false); }},
        {"screen size", nullptr,
         [](Tree&) {
             ec::UiSystem::Current()->SetScreenSize({720, 1280});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ec::Engine engine;
        ec::UiSystem::Current()->SetScreenSize({1080, 1920});
        Tree kept(engine), fresh(engine);
        if (c.before) c.before(kept), c.before(fresh);
        const ec::UiDrawList& list = kept.canvas->drawList();
        engine.Frame(kDt);
        engine.Frame(kDt);
        const uint64_t revision = list.revision;
        ASSERT_NE(revision, 0u);

        c.change(kept);
        c.change(fresh);
        engine.Frame(kDt);
        EXPECT_NE(list.revision, revision) << "the change did not reach the list";
        EXPECT_FALSE(fresh.canvas->drawListRead());
        ExpectSameList(list, fresh.canvas->drawList(), c.name);

        const uint64_t settled = list.revision;
        engine.Frame(kDt);
        EXPECT_EQ(list.revision, settled) << "rebuilt with nothing changed";
    }
}

// Without a reader (a headless run) the pass lays the screen out but builds no meshes; the first
// read builds the list from the tree as it stands.
TEST(UiChangeTest, AnUnreadCanvasIsLaidOutButBuildsNoGeometryUntilRead) {
    ec::Engine engine;
    ec::UiSystem& ui = *ec::UiSystem::Current();
    ui.SetScreenSize({1080, 1920});
    Tree tree(engine);
    engine.Frame(kDt);
    ui.SetScreenSize({540, 960});
    tree.label->SetText("99");
    engine.Frame(kDt);

    EXPECT_EQ(tree.label->meshRevision(), 0u);
    EXPECT_EQ(tree.badge->meshRevision(), 0u);
    EXPECT_TRUE(tree.label->layout().glyphs().empty());
    // Placed for the new window all the same (half size, the panel 200 units above the centre).
    glm::vec2 corners[4];
    tree.panel->GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 270.f - 200.f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 480.f + 100.f - 100.f, 1e-3f);

    const ec::UiDrawList& list = tree.canvas->drawList();
    EXPECT_NE(list.revision, 0u);
    EXPECT_EQ(tree.label->layout().glyphs().size(), 2u);
    ASSERT_FALSE(list.vertices.empty());
    // The panel's first vertex is its centre: 200 units above the middle of the half-size screen.
    EXPECT_NEAR(list.vertices[0].position.x, 270.f, 1e-3f);
    EXPECT_NEAR(list.vertices[0].position.y, 480.f + 100.f, 1e-3f);

    // From then on every pass keeps it current.
    const uint64_t revision = list.revision;
    tree.label->SetText("100");
    engine.Frame(kDt);
    EXPECT_NE(list.revision, revision);
    EXPECT_EQ(tree.label->layout().glyphs().size(), 3u);
}

}  // namespace
