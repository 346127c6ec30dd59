// Percent layout against the view the main camera shows and the screen in pixels, at a few
// screen shapes.
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/util/ScreenUtils.h"
#include "game/util/TransformUtils.h"

namespace {

// Gives each test its own engine and a View helper that sets up screen, camera and ScreenUtils
// together. The expected numbers follow from the view: its height is twice the orthographic size,
// and its width is that height times the aspect.
class TransformUtilsTest : public ::testing::Test {
protected:
    // The screen size is static and outlives the test, so it is put back to 540 by 960 for
    // whatever runs next.
    ~TransformUtilsTest() override { ec::Screen::SetSize(540, 960); }

    // A main camera of the given half-height; aspect 0 follows the screen.
    void View(int ws, int hs, float orthographicSize, float aspect = 0.f) {
        // The order matters: the screen size is set first, then the camera is tagged and
        // configured, and ScreenUtils comes last so that it finds both ready. Tests read its
        // statics straight afterwards, without running a frame.
        ec::Screen::SetSize(ws, hs);
        ec::GameObject* go = engine.world().CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<ec::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = orthographicSize;
        if (aspect > 0.f) camera->SetAspect(aspect);
        engine.world().CreateGameObject("Screen")->AddComponent<ScreenUtils>();
    }

    ec::Engine engine;
    // Set anew by each View call; once the camera's object is destroyed it must not be used until
    // the next call.
    ec::Camera* camera = nullptr;
};

TEST_F(TransformUtilsTest, PercentsOfATenByTwentyView) {
    // Half-height 10 gives a height of 20, and the aspect of 0.5 a width of 10. The screen's own
    // shape, 0.5625, would give 11.25, so the explicit aspect clearly wins.
    View(540, 960, 10.f, 0.5f);
    EXPECT_FLOAT_EQ(ScreenUtils::ScreenWidth(), 10.f);
    EXPECT_FLOAT_EQ(ScreenUtils::ScreenHeight(), 20.f);
    EXPECT_FLOAT_EQ(ScreenUtils::ASPECT_RATIO, 0.5f);
    EXPECT_EQ(ScreenUtils::MainCamera.get(), camera);

    // Positions are measured from the middle: x = (percent / 100 - 0.5) * width, so 50 gives 0 and
    // 0 gives -5. Percents beyond the view are not clamped: 150 gives 10.
    EXPECT_FLOAT_EQ(TransformUtils::PercentToX(50), 0.f);
    EXPECT_FLOAT_EQ(TransformUtils::PercentToX(0), -5.f);
    EXPECT_FLOAT_EQ(TransformUtils::PercentToX(150), 10.f);
    EXPECT_FLOAT_EQ(TransformUtils::PercentToY(-50), -20.f);
    EXPECT_FLOAT_EQ(TransformUtils::XToPercent(2.5f), 75.f);
    EXPECT_FLOAT_EQ(TransformUtils::YToPercent(-10.f), 0.f);
    // The second argument replaces the view's extent: 1 / 4 + 0.5 is 75 percent, and -1 / 4 + 0.5
    // is 25.
    EXPECT_FLOAT_EQ(TransformUtils::XToPercent(1.f, 4.f), 75.f);
    EXPECT_FLOAT_EQ(TransformUtils::YToPercent(-1.f, 4.f), 25.f);
    // Sizes, unlike positions, have no half-view offset: 2.5 of 10 is simply 25 percent.
    EXPECT_FLOAT_EQ(TransformUtils::WidthToPercent(2.5f), 25.f);
    EXPECT_FLOAT_EQ(TransformUtils::HeightToPercent(5.f), 25.f);
    EXPECT_EQ(TransformUtils::PercentToScale(20, 50), glm::vec2(2.f, 10.f));
    // Zero percent is the bottom edge, since y grows upwards: the point (100, 0) is the lower
    // right corner.
    EXPECT_EQ(ScreenUtils::PercentToXY(100, 0), glm::vec2(5.f, -10.f));
    EXPECT_FLOAT_EQ(ScreenUtils::WidthToPercent(10.f), 100.f);
}

TEST_F(TransformUtilsTest, ViewAndCanvasFollowTheScreenShape) {
    struct Row {
        int ws, hs;
        float orthographicSize;
        float W;           // expected view width
        glm::vec2 canvas;  // SetPercentSize(t, 50, 10)
    };
    // The width is twice the orthographic size times the screen's aspect: 1080 / 1920 * 20 =
    // 11.25. The canvas column is in pixels: 50 percent of 1080 is 540, and 10 percent of 1920 is
    // 192.
    const std::vector<Row> rows = {
        {1080, 1920, 10.f, 11.25f, {540.f, 192.f}},
        {1080, 2400, 5.f, 4.5f, {540.f, 240.f}},
        {1536, 2048, 8.f, 12.f, {768.f, 204.8f}},
        {1000, 1000, 2.f, 4.f, {500.f, 100.f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.ws << "x" << row.hs);
        View(row.ws, row.hs, row.orthographicSize);
        const float H = 2.f * row.orthographicSize;
        EXPECT_FLOAT_EQ(ScreenUtils::aspect,
                        static_cast<float>(row.ws) / static_cast<float>(row.hs));
        EXPECT_FLOAT_EQ(ScreenUtils::ScreenWidth(), row.W);
        EXPECT_FLOAT_EQ(ScreenUtils::ASPECT_RATIO, row.W / H);
        EXPECT_FLOAT_EQ(TransformUtils::PercentToX(100), row.W / 2.f);
        EXPECT_FLOAT_EQ(TransformUtils::PercentToY(25), -H / 4.f);
        // Converting there and back has to return the same percent, also outside 0 to 100; the
        // tolerance covers float rounding.
        for (float p : {-30.f, 0.f, 12.5f, 50.f, 130.f}) {
            EXPECT_NEAR(TransformUtils::XToPercent(TransformUtils::PercentToX(p)), p, 1e-4f);
            EXPECT_NEAR(TransformUtils::YToPercent(TransformUtils::PercentToY(p)), p, 1e-4f);
        }

        auto* rect = engine.world().CreateGameObject("Panel")->AddComponent<ec::RectTransform>();
        // Rects are sized from the screen in pixels, not from the view in world units, so the
        // orthographic size plays no part here.
        TransformUtils::SetPercentSize(*rect, 50, 10);
        EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, row.canvas.x);
        EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, row.canvas.y);
        TransformUtils::SetPercentWidth(*rect, 100);
        EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, static_cast<float>(row.ws));
        EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, row.canvas.y) << "the height stays";
        TransformUtils::SetPercentHeight(*rect, 100);
        // Both sides are now at 100 percent, so the stored size must equal the full screen that
        // GetPercentSize computes.
        EXPECT_EQ(TransformUtils::GetPercentSize(*rect, 100, 100), rect->GetSizeDelta());
        // The old camera is destroyed and a frame run before the next row, so that its View call
        // does not leave two objects tagged as the main camera.
        ec::Destroy(&camera->gameObject());
        engine.Frame(1.f / 60.f);
    }
}

TEST_F(TransformUtilsTest, SpritesAreSizedFromTheirOwnSizeAndPlacedInWorldSpace) {
    View(540, 960, 10.f, 0.5f);  // W = 10, H = 20
    // The parent doubles x only, so a mix-up of local and world values shows on x while y stays
    // plain.
    ec::GameObject* parent = engine.world().CreateGameObject("Parent");
    parent->transform().SetLocalScale({2.f, 1.f, 1.f});
    ec::GameObject* go = engine.world().CreateGameObject("Icon");
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalScale({1.f, 1.f, 3.f});
    auto* sprite = go->AddComponent<ec::SpriteRenderer>();
    sprite->size = {2.f, 1.f};

    // The result is a scale, not a length: half of the 10-wide view is 5, divided by the sprite's
    // own width of 2 gives 2.5. The parent's scale is left out.
    EXPECT_FLOAT_EQ(TransformUtils::PercentToWidth(*sprite, 50), 2.5f);
    EXPECT_FLOAT_EQ(TransformUtils::PercentToHeight(*sprite, 25), 5.f);
    TransformUtils::SetPercentSize(*sprite, 50, 25);
    EXPECT_EQ(go->transform().localScale(), glm::vec3(2.5f, 5.f, 3.f)) << "z stays";
    // GetWidth and GetHeight give back the local scale as well, not the 5 units that the sprite
    // spans before its parent's scale.
    EXPECT_FLOAT_EQ(TransformUtils::GetWidth(*sprite), 2.5f);
    EXPECT_FLOAT_EQ(TransformUtils::GetHeight(*sprite), 5.f);
    // Rendered under the parent's doubled x: 2 × 2.5 × 2 = 10 units, the whole view.
    EXPECT_FLOAT_EQ(TransformUtils::WidthInPercent(*sprite), 100.f);
    // The parent leaves y alone: 1 * 5 = 5 units out of 20.
    EXPECT_FLOAT_EQ(TransformUtils::HeightInPercent(*sprite), 25.f);

    go->transform().SetPosition({1.f, 2.f, 7.f});
    TransformUtils::SetPercentXY(*sprite, 0, 100);
    // World coordinates are set, whatever the parent's scale: 0 percent is x = -5 and 100 percent
    // is y = 10, while z keeps its 7.
    EXPECT_EQ(go->transform().position(), glm::vec3(-5.f, 10.f, 7.f));
    TransformUtils::SetPercentY(*sprite, 50);
    EXPECT_EQ(go->transform().position(), glm::vec3(-5.f, 0.f, 7.f));
    // Moving along x alone must leave y where it was, at 0, which is the 50 percent read back
    // below.
    TransformUtils::SetPercentX(*sprite, 75);
    EXPECT_FLOAT_EQ(TransformUtils::XInPercent(*sprite), 75.f);
    EXPECT_FLOAT_EQ(TransformUtils::YInPercent(*sprite), 50.f);
}

TEST_F(TransformUtilsTest, ContainsComponentComparesObjects) {
    ec::GameObject* a = engine.world().CreateGameObject("A");
    ec::GameObject* b = engine.world().CreateGameObject("B");
    auto* spriteA = a->AddComponent<ec::SpriteRenderer>();
    auto* rectA = a->AddComponent<ec::RectTransform>();
    auto* rectB = b->AddComponent<ec::RectTransform>();
    // The list holds a null entry ahead of the real one, so the search has to step over it.
    const std::vector<ec::SpriteRenderer*> list = {nullptr, spriteA};
    // The rect itself is not in the list and is of another type; it matches because it sits on the
    // same object as spriteA.
    EXPECT_TRUE(TransformUtils::ContainsComponent(list, *rectA));
    EXPECT_FALSE(TransformUtils::ContainsComponent(list, *rectB));
    EXPECT_FALSE(TransformUtils::ContainsComponent(std::vector<ec::SpriteRenderer*>{}, *rectA));
}

}  // namespace
