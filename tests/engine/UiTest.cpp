// The UI toolkit: canvas scaling and anchoring, draw batches and their change detection, image
// fills, hit testing through canvas groups, pointer routing to triggers and buttons, the paged
// scroll view, and the demo screen from content.

#include <memory>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/PressSquash.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/ContentFixture.h"

namespace {

using ec::GameObject;
using ec::RectTransform;
using ec::Transform;

class UiTest : public ::testing::Test {
protected:
    ec::Engine engine;
    ec::UiSystem& ui = *ec::UiSystem::Current();

    GameObject* MakeCanvas(int sortingOrder = 0) {
        GameObject* go = engine.world().CreateGameObject("Canvas");
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<ec::Canvas>();
        canvas->sortingOrder = sortingOrder;
        go->AddComponent<ec::GraphicRaycaster>();
        return go;
    }
    // An element with equal anchors at `anchor`, pivot there too.
    GameObject* Element(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                        glm::vec2 size, bool image = true) {
        GameObject* go = engine.world().CreateGameObject(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (image) go->AddComponent<ec::Image>();
        return go;
    }
    static RectTransform& Rt(GameObject* go) { return *go->GetComponent<RectTransform>(); }
    // World (screen) rectangle: lower-left and upper-right corners.
    static glm::vec4 ScreenRect(GameObject* go) {
        glm::vec2 c[4];
        Rt(go).GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.f / 60.f);
    }
};

void ExpectRect(glm::vec4 actual, glm::vec4 expected, const std::string& what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.01f) << what << " component " << i;
}

TEST_F(UiTest, ScreenCanvasScalesFromTheReferenceResolutionAndAnchorsFollowTheWindow) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{540, 960}, 0.f, 0.5f},
        {{1080, 1920}, 0.f, 1.f},
        {{1440, 2560}, 0.f, 4.f / 3.f},
        {{1920, 1080}, 0.f, 1920.f / 1080.f},
        {{1920, 1080}, 1.f, 1080.f / 1920.f},
        {{1920, 1080}, 0.5f, 1.f},  // the logarithmic blend of 16/9 and 9/16
    };
    GameObject* canvasGo = MakeCanvas();
    auto* canvas = canvasGo->GetComponent<ec::Canvas>();
    GameObject* corner = Element(canvasGo, "TopRight", {1, 1}, {-20, -20}, {200, 100});
    GameObject* centre = Element(canvasGo, "Centre", {0.5f, 0.5f}, {0, 0}, {100, 100});
    GameObject* stretched = Element(canvasGo, "Stretched", {0, 0}, {0, 0}, {0, 0});
    Rt(stretched).anchorMax = {1, 1};
    Rt(stretched).SetOffsetMin({10, 10});
    Rt(stretched).SetOffsetMax({-10, -10});
    // A child of the stretched panel, anchored to its bottom-left corner.
    GameObject* nested = Element(stretched, "Nested", {0, 0}, {5, 5}, {50, 50});

    for (const Case& c : cases) {
        const std::string what = std::to_string(int(c.screen.x)) + "x" +
                                 std::to_string(int(c.screen.y)) + " match " +
                                 std::to_string(c.match);
        ui.SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        Step();
        const float s = c.scale;
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f) << what;
        EXPECT_NEAR(Rt(canvasGo).rect().size.x, c.screen.x / s, 0.01f) << what;
        ExpectRect(
            ScreenRect(corner),
            {c.screen.x - 220 * s, c.screen.y - 120 * s, c.screen.x - 20 * s, c.screen.y - 20 * s},
            what + " corner");
        ExpectRect(ScreenRect(centre),
                   {c.screen.x / 2 - 50 * s, c.screen.y / 2 - 50 * s, c.screen.x / 2 + 50 * s,
                    c.screen.y / 2 + 50 * s},
                   what + " centre");
        ExpectRect(ScreenRect(stretched),
                   {10 * s, 10 * s, c.screen.x - 10 * s, c.screen.y - 10 * s}, what + " stretched");
        ExpectRect(ScreenRect(nested), {15 * s, 15 * s, 65 * s, 65 * s}, what + " nested");
    }
    // Offsets are the corners relative to the anchors, whatever the pivot.
    Rt(stretched).pivot = {0.2f, 0.9f};
    const glm::vec2 keptMax = Rt(stretched).offsetMax();
    Rt(stretched).SetOffsetMin({30, 40});
    EXPECT_NEAR(Rt(stretched).offsetMin().x, 30.f, 1e-4f);
    EXPECT_NEAR(Rt(stretched).offsetMin().y, 40.f, 1e-4f);
    EXPECT_NEAR(Rt(stretched).offsetMax().x, keptMax.x, 1e-4f);
    EXPECT_NEAR(Rt(stretched).offsetMax().y, keptMax.y, 1e-4f);
}

// Shrink fits the whole reference layout inside the window: on 3:4 it is sized by the height (a
// width match would push the top and bottom of a 9:16 layout off screen), on taller phones by the
// width. The width match is kept beside it for comparison on the same screens.
TEST_F(UiTest, ShrinkKeepsTheWholeReferenceLayoutOnScreen) {
    using Mode = ec::CanvasScaleMode;
    struct Case {
        const char* name;
        glm::vec2 screen;
        Mode mode;
        float scale;
    };
    const Case cases[] = {
        {"9:16 shrink", {540, 960}, Mode::Shrink, 0.5f},
        {"9:19.5 shrink", {540, 1170}, Mode::Shrink, 0.5f},
        {"3:4 shrink", {768, 1024}, Mode::Shrink, 1024.f / 1920.f},
        {"reference shrink", {1080, 1920}, Mode::Shrink, 1.f},
        {"landscape shrink", {1920, 1080}, Mode::Shrink, 1080.f / 1920.f},
        {"3:4 width match", {768, 1024}, Mode::MatchWidthOrHeight, 768.f / 1080.f},
        {"9:19.5 width match", {540, 1170}, Mode::MatchWidthOrHeight, 0.5f},
    };
    GameObject* canvasGo = MakeCanvas();
    auto* canvas = canvasGo->GetComponent<ec::Canvas>();
    // The reference layout's full frame and a bar on its top edge.
    GameObject* frame = Element(canvasGo, "Frame", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    GameObject* top = Element(canvasGo, "Top", {0.5f, 1}, {0, 0}, {1080, 100});
    for (const Case& c : cases) {
        EXPECT_NEAR(ec::Canvas::ScaleFactorFor(c.screen, {1080, 1920}, 0.f, c.mode), c.scale, 1e-5f)
            << c.name;
        ui.SetScreenSize(c.screen);
        canvas->scaleMode = c.mode;
        canvas->matchWidthOrHeight = 0.f;
        Step();
        ASSERT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.name;
        const glm::vec4 f = ScreenRect(frame), t = ScreenRect(top);
        const bool fits = f.x >= -0.01f && f.y >= -0.01f && f.z <= c.screen.x + 0.01f &&
                          f.w <= c.screen.y + 0.01f;
        EXPECT_EQ(fits, c.mode == Mode::Shrink || c.name == std::string("9:19.5 width match"))
            << c.name;
        // The top bar keeps to the window's top edge either way.
        EXPECT_NEAR(t.w, c.screen.y, 0.01f) << c.name;
        EXPECT_NEAR(t.y, c.screen.y - 100 * c.scale, 0.01f) << c.name;
    }
    // In Shrink mode the match setting plays no part.
    ui.SetScreenSize({768, 1024});
    canvas->scaleMode = Mode::Shrink;
    canvas->matchWidthOrHeight = 0.7f;
    Step();
    EXPECT_NEAR(canvas->scaleFactor(), 1024.f / 1920.f, 1e-5f);
}

TEST_F(UiTest, WorldCanvasKeepsItsTransformAndDrawsInItsOwnUnits) {
    GameObject* go = engine.world().CreateGameObject("WorldCanvas");
    go->transform().SetLocalPosition({3, 4, 5});
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    auto* canvas = go->AddComponent<ec::Canvas>();
    canvas->renderMode = ec::CanvasRenderMode::WorldSpace;
    Element(go, "Label", {0, 0}, {0, 0}, {20, 10});
    Step();
    EXPECT_EQ(go->transform().localPosition(), glm::vec3(3, 4, 5));
    const ec::UiDrawList& list = canvas->drawList();
    EXPECT_FALSE(list.screenSpace);
    EXPECT_EQ(list.canvasToWorld[3], glm::vec4(3, 4, 5, 1));
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[0].position.x, -100.f, 1e-3f);  // the canvas's lower-left corner
    EXPECT_NEAR(list.vertices[0].position.y, -50.f, 1e-3f);
}

TEST_F(UiTest, DrawListMergesElementsAndIsRebuiltOnlyWhenSomethingChanged) {
    GameObject* canvasGo = MakeCanvas();
    auto* canvas = canvasGo->GetComponent<ec::Canvas>();
    GameObject* panel = Element(canvasGo, "Panel", {0.5f, 0.5f}, {0, 0}, {600, 400});
    panel->GetComponent<ec::Image>()->shape = ec::ImageShape::RoundedRectangle;
    GameObject* label = Element(panel, "Label", {0.5f, 0.5f}, {0, 0}, {500, 100}, false);
    auto* text = label->AddComponent<ec::Text>();
    text->text = "Hello";
    GameObject* badge = Element(panel, "Badge", {0, 0}, {0, 0}, {50, 50});
    badge->GetComponent<ec::Image>()->shape = ec::ImageShape::Circle;
    Step();

    const ec::UiDrawList& list = canvas->drawList();
    // Shapes and text sample the same atlas: one command for the whole canvas.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture.atlas, &ui.defaultAtlas());
    EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
    const uint64_t revision = list.revision;
    Step(3);
    EXPECT_EQ(list.revision, revision) << "a static screen must not rebuild";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"colour",
         [&] {
             panel->GetComponent<ec::Image>()->SetColor({1, 0, 0, 1});
         }},
        {"text", [&] { text->SetText("Hello!"); }},
        {"text colour",
         [&] {
             text->SetColor({0, 0, 1, 1});
         }},
        {"outline", [&] { text->outlineWidth = 3.f; }},
        {"scale",
         [&] {
             badge->transform().SetLocalScale({2, 2, 1});
         }},
        {"anchored position",
         [&] {
             Rt(panel).SetAnchoredPosition({10, 0});
         }},
        {"size",
         [&] {
             Rt(label).SetSizeDelta({400, 100});
         }},
        {"sibling order", [&] { badge->transform().SetAsFirstSibling(); }},
        {"deactivation", [&] { badge->SetActive(false); }},
        {"group alpha", [&] { panel->AddComponent<ec::CanvasGroup>()->SetAlpha(0.5f); }},
        {"window size",
         [&] {
             ui.SetScreenSize({540, 960});
         }},
    };
    for (const Change& c : changes) {
        const uint64_t before = list.revision;
        c.apply();
        Step();
        EXPECT_NE(list.revision, before) << c.what;
        const uint64_t after = list.revision;
        Step();
        EXPECT_EQ(list.revision, after) << c.what << " (settled)";
    }

    // The label was re-coloured without being laid out again: its quads carry the new colour.
    const uint32_t blue = ec::PackColor({0, 0, 1, 0.5f});  // under the half-alpha group
    EXPECT_TRUE(std::any_of(list.vertices.begin(), list.vertices.end(),
                            [&](const ec::UiVertex& v) { return v.color == blue; }));

    // A sprite of its own texture splits the batch around it.
    ec::Texture texture;
    ec::Sprite sprite;
    sprite.texture = &texture;
    GameObject* icon = Element(panel, "Icon", {1, 1}, {0, 0}, {64, 64});
    icon->transform().SetSiblingIndex(0);
    icon->GetComponent<ec::Image>()->sprite = &sprite;
    Step();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].texture.texture, &texture);
    EXPECT_EQ(list.commands[1].indexCount, 6u);
    icon->SetActive(false);  // the sprite is a local: keep it out of later frames
    Step();
}

TEST_F(UiTest, GroupAlphaMultipliesDownNestedGroups) {
    GameObject* canvasGo = MakeCanvas();
    GameObject* outer = Element(canvasGo, "Outer", {0.5f, 0.5f}, {0, 0}, {300, 300}, false);
    GameObject* inner = Element(outer, "Inner", {0.5f, 0.5f}, {0, 0}, {200, 200}, false);
    GameObject* leaf = Element(inner, "Leaf", {0.5f, 0.5f}, {0, 0}, {100, 100});
    outer->AddComponent<ec::CanvasGroup>()->alpha = 0.5f;
    inner->AddComponent<ec::CanvasGroup>()->alpha = 0.5f;
    leaf->GetComponent<ec::Image>()->SetColor({1, 1, 1, 0.8f});
    Step();
    const ec::UiDrawList& list = canvasGo->GetComponent<ec::Canvas>()->drawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(float(list.vertices[0].color >> 24), 0.8f * 0.25f * 255.f, 1.f);
}

TEST_F(UiTest, FillAmountIsClampedAndShowsThatShareOfTheImage) {
    GameObject* canvasGo = MakeCanvas();
    // Square, so that a share of the sweep angle is the same share of the area.
    GameObject* bar = Element(canvasGo, "Bar", {0.5f, 0.5f}, {0, 0}, {300, 300});
    auto* image = bar->GetComponent<ec::Image>();
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->GetFillAmount(), 1.f);
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->GetFillAmount(), 0.f);

    auto area = [&] {
        const ec::UiMesh& m = image->UpdateMesh(Rt(bar).rect(), 1.f);
        float sum = 0.f;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const glm::vec2 a = m.vertices[m.indices[i]].position,
                            b = m.vertices[m.indices[i + 1]].position,
                            c = m.vertices[m.indices[i + 2]].position;
            sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return sum;
    };
    const float full = 300.f * 300.f;
    for (ec::FillMethod method :
         {ec::FillMethod::Horizontal, ec::FillMethod::Vertical, ec::FillMethod::Radial360}) {
        image->fillMethod = method;
        // Eighths: there a sweep's share of the angle is also its share of a square's area.
        for (float amount : {0.f, 0.125f, 0.25f, 0.5f, 0.875f, 1.f}) {
            image->SetFillAmount(amount);
            EXPECT_NEAR(area(), amount * full, full * 0.002f)
                << "method " << int(method) << " amount " << amount;
        }
    }
    // On a circle every share of the sweep is that share of the disc.
    image->shape = ec::ImageShape::Circle;
    const float disc = 3.14159265f * 150.f * 150.f;
    for (float amount : {0.1f, 0.37f, 0.8f}) {
        image->SetFillAmount(amount);
        EXPECT_NEAR(area(), amount * disc, disc * 0.01f) << "circle amount " << amount;
    }
    image->shape = ec::ImageShape::Rectangle;
    // A horizontal fill from the left ends at that share of the width; from the right it starts
    // there.
    image->fillMethod = ec::FillMethod::Horizontal;
    image->SetFillAmount(0.25f);
    float maxX = -1e9f;
    for (auto& v : image->UpdateMesh(Rt(bar).rect(), 1.f).vertices)
        maxX = std::max(maxX, v.position.x);
    EXPECT_NEAR(maxX, -150.f + 75.f, 1e-3f);
    image->fillOrigin = 1;
    float minX = 1e9f;
    for (auto& v : image->UpdateMesh(Rt(bar).rect(), 1.f).vertices)
        minX = std::min(minX, v.position.x);
    EXPECT_NEAR(minX, 150.f - 75.f, 1e-3f);
    // A quarter sweep from the top, clockwise, covers the upper-right quadrant.
    image->fillMethod = ec::FillMethod::Radial360;
    image->fillOrigin = 0;
    for (auto& v : image->UpdateMesh(Rt(bar).rect(), 1.f).vertices) {
        EXPECT_GE(v.position.x, -1e-3f);
        EXPECT_GE(v.position.y, -1e-3f);
    }
}

TEST_F(UiTest, SlicedImageKeepsItsBordersAtAnySize) {
    ec::Texture texture;
    ec::Sprite sprite;
    sprite.texture = &texture;
    sprite.rect = {0.5f, 0.f, 0.5f, 1.f};  // the right half of the texture
    GameObject* canvasGo = MakeCanvas();
    GameObject* go = Element(canvasGo, "Sliced", {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto* image = go->GetComponent<ec::Image>();
    image->sprite = &sprite;
    image->type = ec::ImageType::Sliced;
    image->sliceBorder = {10, 20, 10, 20};
    image->sliceUV = {0.25f, 0.25f, 0.25f, 0.25f};

    auto columns = [&](glm::vec2 size) {
        std::vector<std::pair<float, float>> xu;  // distinct (x, u) pairs, sorted
        for (auto& v : image->UpdateMesh({-size * 0.5f, size}, 1.f).vertices)
            xu.emplace_back(v.position.x, v.uv.x);
        std::sort(xu.begin(), xu.end());
        xu.erase(std::unique(xu.begin(), xu.end()), xu.end());
        return xu;
    };
    using Columns = std::vector<std::pair<float, float>>;
    EXPECT_EQ(image->UpdateMesh({{-100, -50}, {200, 100}}, 1.f).vertices.size(), 9u * 4u);
    EXPECT_EQ(columns({200, 100}),
              (Columns{{-100, 0.5f}, {-90, 0.625f}, {90, 0.875f}, {100, 1.f}}));
    EXPECT_EQ(columns({400, 100}),
              (Columns{{-200, 0.5f}, {-190, 0.625f}, {190, 0.875f}, {200, 1.f}}));
    // Narrower than both borders: they shrink together and the middle column goes.
    EXPECT_EQ(columns({10, 100}), (Columns{{-5, 0.5f}, {0, 0.625f}, {0, 0.875f}, {5, 1.f}}));
    image->sprite = nullptr;
}

// Counts the pointer events a trigger's entries receive.
struct TriggerLog {
    int down = 0, up = 0, click = 0;
    void Attach(ec::EventTrigger& t) {
        t.AddListener(ec::EventTriggerType::PointerDown, [this](ec::PointerEventData&) { ++down; });
        t.AddListener(ec::EventTriggerType::PointerUp, [this](ec::PointerEventData&) { ++up; });
        t.AddListener(ec::EventTriggerType::PointerClick,
                      [this](ec::PointerEventData&) { ++click; });
    }
};

class UiHitTest : public UiTest {
protected:
    void SetUp() override {
        ui.SetScreenSize({540, 960});
        canvas = MakeCanvas();
        back = Element(canvas, "Back", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
        outer = Element(canvas, "Outer", {0.5f, 0.5f}, {0, 0}, {800, 800}, false);
        inner = Element(outer, "Inner", {0.5f, 0.5f}, {0, 0}, {600, 600}, false);
        button = Element(inner, "Button", {0.5f, 0.5f}, {0, 0}, {400, 200});
        outerGroup = outer->AddComponent<ec::CanvasGroup>();
        innerGroup = inner->AddComponent<ec::CanvasGroup>();
        backLog.Attach(*back->AddComponent<ec::EventTrigger>());
        buttonLog.Attach(*button->AddComponent<ec::EventTrigger>());
        Step();
    }
    GameObject* Hit(glm::vec2 p = centre) {
        const ec::UiRaycastHit h = ui.events().Raycast(p);
        return h.graphic ? &h.graphic->gameObject() : nullptr;
    }
    static constexpr glm::vec2 centre{270, 480};
    GameObject *canvas, *back, *outer, *inner, *button;
    ec::CanvasGroup *outerGroup, *innerGroup;
    TriggerLog backLog, buttonLog;
};

TEST_F(UiHitTest, TopmostBlockingGraphicIsHitThroughNestedGroups) {
    EXPECT_EQ(Hit(), button);
    EXPECT_EQ(Hit({10, 10}), back);

    // Alpha does not change what is hit.
    innerGroup->alpha = 0.f;
    EXPECT_EQ(Hit(), button);
    // A group that lets pointers through, at any depth, uncovers what is behind.
    innerGroup->blocksRaycasts = false;
    EXPECT_EQ(Hit(), back);
    innerGroup->blocksRaycasts = true;
    outerGroup->blocksRaycasts = false;
    EXPECT_EQ(Hit(), back);
    outerGroup->blocksRaycasts = true;
    // Not interactable: still hit (it swallows the press) but flagged.
    outerGroup->interactable = false;
    EXPECT_EQ(Hit(), button);
    EXPECT_FALSE(ui.events().Raycast(centre).interactable);
    outerGroup->interactable = true;
    EXPECT_TRUE(ui.events().Raycast(centre).interactable);
    // Graphics that are not raycast targets are passed over.
    button->GetComponent<ec::Image>()->raycastTarget = false;
    EXPECT_EQ(Hit(), back);
    button->GetComponent<ec::Image>()->raycastTarget = true;

    // Sibling order is draw order, and the last drawn is hit first.
    GameObject* front = Element(canvas, "Front", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Step();
    EXPECT_EQ(Hit(), front);
    front->transform().SetAsFirstSibling();
    EXPECT_EQ(Hit(), button);

    // A canvas with a higher sorting order is above; a disabled raycaster takes a canvas out.
    GameObject* top = MakeCanvas(5);
    GameObject* cover = Element(top, "Cover", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Step();
    EXPECT_EQ(Hit(), cover);
    top->GetComponent<ec::GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(Hit(), button);
    canvas->GetComponent<ec::GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(Hit(), nullptr);
}

TEST_F(UiHitTest, PressAndReleaseGoToTheTriggerThatTookThePress) {
    ec::EventSystem& es = ui.events();
    EXPECT_TRUE(es.PointerDown(centre));
    EXPECT_EQ(buttonLog.down, 1);
    EXPECT_EQ(buttonLog.up, 0);
    EXPECT_TRUE(es.PointerUp(centre + glm::vec2(5, 0)));
    EXPECT_EQ(buttonLog.up, 1);
    EXPECT_EQ(buttonLog.click, 1);
    EXPECT_EQ(backLog.down + backLog.up + backLog.click, 0);

    // Released elsewhere: the pointer-up still goes to the pressed trigger, but no click.
    es.PointerDown(centre);
    es.PointerUp({10, 10});
    EXPECT_EQ(buttonLog.up, 2);
    EXPECT_EQ(buttonLog.click, 1);
    EXPECT_EQ(backLog.up, 0);

    // Pressed elsewhere and released on the button: the button hears nothing.
    es.PointerDown({10, 10});
    es.PointerUp(centre);
    EXPECT_EQ(backLog.down, 1);
    EXPECT_EQ(backLog.up, 1);
    EXPECT_EQ(buttonLog.down, 2);

    // A group that is not interactable swallows the press: nothing below or behind hears it.
    outerGroup->interactable = false;
    EXPECT_TRUE(es.PointerDown(centre));
    es.PointerUp(centre);
    EXPECT_EQ(buttonLog.down, 2);
    EXPECT_EQ(backLog.down, 1);
    outerGroup->interactable = true;

    // Nothing there: the press is not the UI's.
    back->SetActive(false);
    EXPECT_FALSE(es.PointerDown({10, 10}));
    EXPECT_FALSE(es.PointerUp({10, 10}));
}

// A trigger that lets releases through only while armed, then runs the base entries.
class GatedTrigger : public ec::EventTrigger {
public:
    bool armed = false;
    void OnPointerUp(ec::PointerEventData& data) override {
        if (armed) EventTrigger::OnPointerUp(data);
    }
};

TEST_F(UiHitTest, DerivedTriggersFilterEventsBeforeTheirEntriesRun) {
    GameObject* gated = Element(canvas, "Gated", {0, 0}, {0, 0}, {100, 100});
    TriggerLog log;
    log.Attach(*gated->AddComponent<GatedTrigger>());
    Step();
    const glm::vec2 p{20, 20};
    ui.events().PointerDown(p);
    ui.events().PointerUp(p);
    EXPECT_EQ(log.down, 1);
    EXPECT_EQ(log.up, 0);
    gated->GetComponent<GatedTrigger>()->armed = true;
    ui.events().PointerDown(p);
    ui.events().PointerUp(p);
    EXPECT_EQ(log.up, 1);
}

TEST_F(UiHitTest, ButtonClicksOnReleaseOverItAndPressHandlersBubbleUp) {
    // The image is a child of the button object: events bubble up to the button.
    GameObject* b = Element(canvas, "Plain", {0, 0}, {0, 0}, {200, 200}, false);
    auto* plain = b->AddComponent<ec::Button>();
    auto* squash = b->AddComponent<ec::PressSquash>();
    Element(b, "Face", {0.5f, 0.5f}, {0, 0}, {200, 200});
    int clicks = 0;
    plain->onClick.Add([&] { ++clicks; });
    Step();
    const glm::vec2 p{40, 40};
    ui.events().PointerDown(p);
    EXPECT_TRUE(squash->isDown());
    EXPECT_EQ(clicks, 0);
    Step(30);
    EXPECT_NEAR(b->transform().localScale().x, 0.9f, 1e-3f);
    ui.events().PointerUp(p);
    EXPECT_EQ(clicks, 1);
    Step(30);
    EXPECT_NEAR(b->transform().localScale().x, 1.f, 1e-3f);
    plain->interactable = false;
    ui.events().PointerDown(p);
    ui.events().PointerUp(p);
    EXPECT_EQ(clicks, 1);
}

class ScrollSnapTest : public UiTest {
protected:
    void SetUp() override {
        ui.SetScreenSize({540, 960});  // scale 0.5: one canvas unit is half a pixel
        GameObject* canvas = MakeCanvas();
        viewport = Element(canvas, "Viewport", {0.5f, 0.5f}, {0, 0}, {900, 600});
        viewport->AddComponent<ec::RectMask>();
        GameObject* contentGo = Element(viewport, "Content", {0, 0}, {0, 0}, {0, 0}, false);
        for (const char* name : {"Page0", "Page1", "Page2"}) {
            GameObject* page = Element(contentGo, name, {0, 0}, {0, 0}, {0, 0});
            page->GetComponent<ec::Image>()->raycastTarget = false;
        }
        pageButton = Element(&contentGo->transform().GetChild(0)->gameObject(), "PageButton",
                             {0.5f, 0.5f}, {0, 0}, {200, 100});
        pageButton->AddComponent<ec::Button>()->onClick.Add([this] { ++buttonClicks; });
        snap = viewport->AddComponent<ec::ScrollSnap>();
        snap->content = contentGo->GetComponent<RectTransform>();
        snap->onPageChanged.Add([this](int p) { reports.push_back(p); });
        content = contentGo->GetComponent<RectTransform>();
        Step();
    }
    // Drags by `dx` canvas units from the centre of the screen, releases, and lets it settle.
    void Drag(float dx, glm::vec2 from = {270, 480}) {
        ui.events().PointerDown(from);
        const glm::vec2 to = from + glm::vec2(dx * 0.5f, 0.f);
        ui.events().PointerMove((from + to) * 0.5f);
        ui.events().PointerMove(to);
        ui.events().PointerUp(to);
        Step(120);
    }
    GameObject *viewport, *pageButton;
    ec::ScrollSnap* snap;
    RectTransform* content;
    std::vector<int> reports;
    int buttonClicks = 0;
};

TEST_F(ScrollSnapTest, LaysPagesOutAndSnapsToThePageADragEndsNearest) {
    ASSERT_EQ(snap->pageCount(), 3);
    EXPECT_EQ(snap->currentPage(), 0);
    for (int i = 0; i < 3; ++i) {
        auto& page = *content->transform().GetChild(i)->gameObject().GetComponent<RectTransform>();
        EXPECT_EQ(page.rect().size, glm::vec2(900, 600));
        EXPECT_EQ(page.anchoredPosition.x, 900.f * float(i));
    }
    struct Case {
        float dx;
        int page;
        std::vector<int> reports;
    };
    const Case cases[] = {
        {-50.f, 0, {}},     // too short: back to where it was
        {-200.f, 1, {1}},   // past the threshold: the next page
        {-1100.f, 2, {2}},  // far: the nearest page
        {-600.f, 2, {}},    // past the last page: stays
        {+1700.f, 0, {0}},  // back two pages
        {+300.f, 0, {}},    // before the first page: stays
    };
    for (const Case& c : cases) {
        reports.clear();
        Drag(c.dx);
        EXPECT_EQ(snap->currentPage(), c.page) << c.dx;
        EXPECT_EQ(reports, c.reports) << c.dx;
        EXPECT_TRUE(snap->isSettled()) << c.dx;
        EXPECT_FLOAT_EQ(content->anchoredPosition.x, -900.f * float(c.page)) << c.dx;
    }
}

TEST_F(ScrollSnapTest, GoesToAPageWhenToldAndReportsOnlyChanges) {
    snap->GoToPage(2);
    EXPECT_EQ(reports, std::vector<int>{2});
    Step(2);
    EXPECT_LT(content->anchoredPosition.x, 0.f);
    EXPECT_GT(content->anchoredPosition.x, -1800.f) << "animates rather than jumps";
    Step(120);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1800.f);
    snap->GoToPage(7);  // clamped to the last page, which it is on
    snap->GoToPage(2);
    EXPECT_EQ(reports, std::vector<int>{2});
    snap->GoToPage(0, true);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0.f);
    EXPECT_EQ(reports, (std::vector<int>{2, 0}));

    // A settled view keeps to its page when the viewport's width changes.
    snap->GoToPage(1, true);
    viewport->GetComponent<RectTransform>()->sizeDelta.x = 700.f;
    Step();
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -700.f);
}

TEST_F(ScrollSnapTest, DragStartedOnAButtonScrollsWithoutClickingIt) {
    ui.events().PointerDown({270, 480});
    ui.events().PointerUp({270, 480});
    EXPECT_EQ(buttonClicks, 1) << "a tap on the page's button clicks it";
    Drag(-300.f);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(snap->currentPage(), 1);
    // The first page is now outside the viewport: it is clipped away and cannot be hit.
    EXPECT_NE(ui.events().Raycast({270, 480}).graphic, pageButton->GetComponent<ec::Image>());
}

// The polled pointer reaches the UI through the input step: a finger tap (which drives mouse
// button 0) clicks the page's button, a mouse drag turns the page, even when its last moves and
// its release arrive in one frame.
TEST_F(ScrollSnapTest, PolledPointerFromTheInputStepTapsAndDrags) {
    auto feed = std::make_shared<ec::PointerFeed>();
    engine.AddPhaseHandler(ec::FramePhase::Input, [this, feed] {
        feed->Update(*ec::InputSystem::Current(), ui.events());
    });
    using T = ec::InputEvent::Type;
    using S = ec::InputEvent::Source;
    auto push = [](T type, S source, glm::vec2 at) {
        ec::InputEvent e;
        e.type = type;
        e.source = source;
        e.position = at;
        ec::InputSystem::Current()->Push(e);
    };
    auto send = [&](T type, S source, glm::vec2 at) {
        push(type, source, at);
        Step();
    };
    send(T::PointerDown, S::Touch, {270, 480});
    EXPECT_TRUE(ui.events().pressed());
    send(T::PointerUp, S::Touch, {270, 480});
    EXPECT_FALSE(ui.events().pressed());
    EXPECT_EQ(buttonClicks, 1);

    send(T::PointerDown, S::Mouse, {270, 480});
    send(T::PointerMove, S::Mouse, {220, 480});
    send(T::PointerMove, S::Mouse, {120, 480});
    send(T::PointerUp, S::Mouse, {120, 480});
    Step(120);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(snap->currentPage(), 1);
    EXPECT_EQ(reports, std::vector<int>{1});

    // A slow frame: the moves and the release arrive together, and it is still a drag.
    send(T::PointerDown, S::Mouse, {270, 480});
    push(T::PointerMove, S::Mouse, {200, 480});
    push(T::PointerUp, S::Mouse, {120, 480});
    Step(120);
    EXPECT_EQ(snap->currentPage(), 2);
    EXPECT_EQ(buttonClicks, 1);
}

}  // namespace

namespace {

// Actions bound in content: checked when the file loads, called on the copies' own objects.
TEST(UiContentTest, BoundActionsAreCheckedAtLoadAndCallTheCopysObjects) {
    const std::string good = R"({"kind": "prefab", "root": {"name": "Screen",
        "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
        "children": [
          {"name": "View", "components": [{"type": "RectTransform"}, {"type": "ScrollSnap", "fields": {"content": "View/Pages"}}],
           "children": [{"name": "Pages", "components": [{"type": "RectTransform"}],
                         "children": [{"name": "A", "components": [{"type": "RectTransform"}]},
                                      {"name": "B", "components": [{"type": "RectTransform"}]}]}]},
          {"name": "Next", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [300, 300]}},
             {"type": "Image"},
             {"type": "EventTrigger", "fields": {"triggers": [
                {"eventID": "PointerUp", "calls": [{"target": "View", "component": "ScrollSnap", "method": "NextPage"}]}]}}]}
        ]}})";
    ec::Engine engine;
    ectest::LoadOrFail(engine, {{"Screen.json", good}});
    const ec::Prefab& prefab = *engine.assets().Find<ec::Prefab>("Screen");
    GameObject* first = ec::Instantiate(prefab);
    GameObject* second = ec::Instantiate(prefab);
    second->SetActive(false);
    engine.Frame(1.f / 60.f);
    ec::UiSystem& ui = *ec::UiSystem::Current();
    ui.events().PointerDown({540, 960});
    ui.events().PointerUp({540, 960});
    auto page = [](GameObject* root) {
        return root->transform()
            .Find("View")
            ->gameObject()
            .GetComponent<ec::ScrollSnap>()
            ->currentPage();
    };
    EXPECT_EQ(page(first), 1);
    EXPECT_EQ(page(second), 0);

    struct Bad {
        const char* call;
        const char* reason;
    };
    const Bad cases[] = {
        {R"({"target": "View", "component": "ScrollSnap", "method": "Explode"})",
         "'Explode' is not a UI action of ScrollSnap"},
        {R"({"target": "View", "component": "NoSuchType", "method": "NextPage"})",
         "unknown component type 'NoSuchType'"},
        {R"({"target": "Next", "component": "ScrollSnap", "method": "NextPage"})",
         "object 'Next' has no ScrollSnap"},
        {R"({"target": "Nowhere", "component": "ScrollSnap", "method": "NextPage"})",
         "no object at path 'Nowhere'"},
    };
    for (const Bad& b : cases) {
        std::string text = good;
        const std::string call =
            R"({"target": "View", "component": "ScrollSnap", "method": "NextPage"})";
        text.replace(text.find(call), call.size(), b.call);
        ec::Engine other;
        ec::ContentErrors errors;
        EXPECT_FALSE(other.assets().LoadFiles({{"Screen.json", text}}, {}, errors)) << b.call;
        std::string all;
        for (auto& e : errors) all += e.ToString() + "\n";
        EXPECT_NE(all.find(b.reason), std::string::npos) << all;
        EXPECT_NE(all.find("/triggers/0/calls/0"), std::string::npos) << all;
    }
}

// A canvas's scale mode is read from content by name; a misspelt one fails the load at its field.
TEST(UiContentTest, CanvasScaleModeIsReadByNameAndAMistakeFailsTheLoad) {
    auto screen = [](const char* mode) {
        return std::string(R"({"kind": "prefab", "root": {"name": "Screen", "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"scaleMode": ")") +
               mode + R"("}}]}})";
    };
    ec::Engine engine;
    ectest::LoadOrFail(engine, {{"prefabs/Screen.json", screen("Shrink")}});
    GameObject* root = ec::Instantiate(*engine.assets().Find<ec::Prefab>("Screen"));
    EXPECT_EQ(root->GetComponent<ec::Canvas>()->scaleMode, ec::CanvasScaleMode::Shrink);

    for (const char* bad : {"Fit", "shrink", ""}) {
        ec::Engine other;
        ec::ContentErrors errors;
        EXPECT_FALSE(other.assets().LoadFiles({{"prefabs/Screen.json", screen(bad)}}, {}, errors))
            << bad;
        bool found = false;
        std::string all;
        for (auto& e : errors) {
            all += e.ToString() + "\n";
            found = found || (e.file == "prefabs/Screen.json" &&
                              e.pointer == "/root/components/1/fields/scaleMode" &&
                              e.ToString().find(std::string("unknown value '") + bad + "'") !=
                                  std::string::npos);
        }
        EXPECT_TRUE(found) << bad << ":\n" << all;
        EXPECT_EQ(other.assets().Find<ec::Prefab>("Screen"), nullptr) << bad;
    }
}

// The demo screen from the content folder, at two window sizes.
TEST(UiDemoTest, DemoScreenKeepsItsLayoutAcrossWindowSizesAndItsButtonTurnsThePage) {
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1080, 1920)}) {
        const std::string what =
            std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        ec::Engine engine;
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors))
            << (errors.empty() ? "" : errors[0].ToString());
        ec::UiSystem& ui = *ec::UiSystem::Current();
        ui.SetScreenSize(screen);
        auto* prefab = engine.assets().Find<ec::Prefab>("UiDemoScreen");
        ASSERT_NE(prefab, nullptr);
        GameObject* root = ec::Instantiate(*prefab);
        engine.Frame(1.f / 60.f);

        const float s = screen.x / 1080.f;
        Transform* panel = root->transform().Find("Panel");
        ASSERT_NE(panel, nullptr);
        glm::vec2 c[4];
        panel->gameObject().GetComponent<RectTransform>()->GetWorldCorners(c);
        EXPECT_NEAR(c[0].x, screen.x / 2 - 470 * s, 0.01f) << what;
        EXPECT_NEAR(c[2].y, screen.y / 2 + 750 * s, 0.01f) << what;

        // Panels, bar, pages and outlined labels share the font atlas: one command.
        const ec::UiDrawList& list = root->GetComponent<ec::Canvas>()->drawList();
        ASSERT_EQ(list.commands.size(), 1u) << what;
        EXPECT_GT(list.indices.size(), 1000u) << what;
        auto* fill = panel->Find("FillBar/Fill")->gameObject().GetComponent<ec::Image>();
        EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.65f);
        auto* title = panel->Find("Title")->gameObject().GetComponent<ec::Text>();
        EXPECT_EQ(title->layout().lines().size(), 1u) << what;
        EXPECT_GT(title->outlineWidth, 0.f);

        // The button squashes while held and its click (bound in content) turns the page.
        auto* snap = panel->Find("ScrollView")->gameObject().GetComponent<ec::ScrollSnap>();
        std::vector<int> pages;
        snap->onPageChanged.Add([&](int p) { pages.push_back(p); });
        Transform* button = panel->Find("NextButton");
        const glm::vec2 at(button->position());
        const glm::vec2 press = at + glm::vec2(0, 85 * s);  // the pivot is the bottom edge
        ui.events().PointerDown(press);
        for (int i = 0; i < 20; ++i) engine.Frame(1.f / 60.f);
        EXPECT_LT(button->localScale().x, 0.95f) << what;
        ui.events().PointerUp(press);
        for (int i = 0; i < 60; ++i) engine.Frame(1.f / 60.f);
        EXPECT_NEAR(button->localScale().x, 1.f, 1e-3f) << what;
        EXPECT_EQ(pages, std::vector<int>{1}) << what;
        EXPECT_TRUE(snap->isSettled());
    }
}

}  // namespace

namespace {

// The anchored position and the Transform are one place: a move through the Transform sticks
// over layout passes, and the layout still places an element whose anchor point moves.
TEST_F(UiTest, MovesThroughTheTransformStickAndAnchorChangesStillPlace) {
    GameObject* canvas = MakeCanvas();  // 1080 x 1920 at the default screen size
    GameObject* panel = Element(canvas, "Panel", {0.5f, 0.f}, {0, 300}, {200, 100});
    RectTransform& rt = Rt(panel);
    Transform& t = panel->transform();
    Step();
    ASSERT_EQ(t.localPosition(), glm::vec3(0, -960 + 300, 0))
        << "placed from the anchored position";

    // Moved, turned and scaled as a tween would, frame after frame: it all stays.
    t.SetLocalPosition({-150, -500, 2});
    t.SetLocalEulerAngles({0, 0, 30});
    t.SetLocalScale({0.5f, 0.5f, 1});
    Step(3);
    EXPECT_EQ(t.localPosition(), glm::vec3(-150, -500, 2));
    EXPECT_NEAR(t.localEulerAngles().z, 30.f, 1e-3f);
    EXPECT_EQ(t.localScale(), glm::vec3(0.5f, 0.5f, 1));
    EXPECT_EQ(rt.GetAnchoredPosition(), glm::vec2(-150, 460)) << "the anchored position follows";
    EXPECT_EQ(rt.anchoredPosition, glm::vec2(-150, 460));

    struct Case {
        const char* name;
        std::function<void()> change;
        glm::vec2 local;  // where the element stands afterwards
    };
    const Case cases[] = {
        {"anchors moved to the top",
         [&] {
             rt.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
         },
         {-150, 960 + 460}},
        {"parent resized (a square window)",
         [&] {
             ui.SetScreenSize({1080, 1080});
         },
         {-150, 540 + 460}},
        {"anchored position set",
         [&] {
             rt.SetAnchoredPosition({10, -20});
         },
         {10, 540 - 20}},
        {"anchored field written directly (content, ScrollSnap)",
         [&] {
             rt.anchoredPosition = {30, -40};
         },
         {30, 540 - 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        Step();
        EXPECT_NEAR(t.localPosition().x, c.local.x, 1e-3f);
        EXPECT_NEAR(t.localPosition().y, c.local.y, 1e-3f);
        EXPECT_EQ(t.localPosition().z, 2.f);
        EXPECT_EQ(t.localScale(), glm::vec3(0.5f, 0.5f, 1)) << "rotation and scale stay";
        Step();
        EXPECT_NEAR(t.localPosition().y, c.local.y, 1e-3f) << "and stays there";
    }
}

}  // namespace
