// Render-target textures without a GL context: what content says about them, how a camera aimed
// at one sizes its view, and that without a renderer they stay valid, blank textures.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/ContentFixture.h"

namespace {

std::string TextureJson(const std::string& fields) {
    return R"({"kind": "asset", "type": "Texture", "fields": )" + fields + "}";
}

// A wide target, an image file, a sprite over the target and a stage whose camera films into it.
std::vector<std::pair<std::string, std::string>> StageContent() {
    return {
        {"textures/Wide.json", TextureJson(R"({"renderTarget": [256, 128]})")},
        {"ui/WideView.json",
         R"({"kind": "asset", "type": "Sprite", "fields": {"texture": "Wide"}})"},
        {"prefabs/Stage.json", R"({"kind": "prefab", "root": {"name": "Stage", "children": [
            {"name": "Film", "components": [{"type": "Camera", "fields": {
                "targetTexture": "Wide", "clearFlags": "SolidColor",
                "backgroundColor": "#00000000"}}]},
            {"name": "Screen", "components": [{"type": "Camera"}]}]}})"},
    };
}

TEST(RenderTargetTest, ACameraAimedAtATargetTakesItsSizeAndTheSpriteShowsIt) {
    ec::Engine engine;
    ectest::LoadOrFail(engine, StageContent());
    ec::Screen::SetSize(540, 960);
    ec::Texture* wide = engine.assets().Find<ec::Texture>("Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->isRenderTarget());
    EXPECT_EQ(wide->width(), 256);
    EXPECT_EQ(wide->height(), 128);
    // Nothing to decode: headless code that asks for the texture gets a valid, blank one.
    std::string error;
    EXPECT_TRUE(wide->EnsureLoaded(error)) << error;
    EXPECT_TRUE(wide->loaded());
    EXPECT_TRUE(wide->pixels().empty());
    EXPECT_EQ(engine.assets().Find<ec::Sprite>("WideView")->texture, wide);

    ec::GameObject* stage = ec::Instantiate(*engine.assets().Find<ec::Prefab>("Stage"));
    auto* film = stage->transform().Find("Film")->GetComponent<ec::Camera>();
    auto* screen = stage->transform().Find("Screen")->GetComponent<ec::Camera>();
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(film->renderTarget(), wide);
    EXPECT_EQ(film->clearFlags, ec::CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(film->backgroundColor.a, 0.f);
    EXPECT_FLOAT_EQ(film->aspect(), 2.f);
    EXPECT_FLOAT_EQ(film->pixelWidth(), 256.f);
    EXPECT_FLOAT_EQ(film->pixelHeight(), 128.f);
    // The far corner of the target's view lands on its last pixel, not the screen's.
    const glm::vec3 corner = film->ViewportToWorldPoint({1.f, 1.f, 10.f});
    const glm::vec3 px = film->WorldToScreenPoint(corner);
    EXPECT_NEAR(px.x, 256.f, 1e-2f);
    EXPECT_NEAR(px.y, 128.f, 1e-2f);

    // The other camera still draws to the screen, with the sky.
    EXPECT_EQ(screen->renderTarget(), nullptr);
    EXPECT_EQ(screen->clearFlags, ec::CameraClearFlags::Skybox);
    EXPECT_FLOAT_EQ(screen->aspect(), 540.f / 960.f);

    // An image texture named as a target is no target: that camera draws to the screen.
    ec::Texture image;
    image.SetPixels(2, 2, std::vector<uint8_t>(16, 255));
    film->targetTexture = &image;
    EXPECT_EQ(film->renderTarget(), nullptr);
    EXPECT_FLOAT_EQ(film->pixelWidth(), 540.f);
}

TEST(RenderTargetTest, ContentWithABadSizeFailsAtLoadWithThePlace) {
    struct Case {
        const char* fields;
        const char* pointer;
        const char* reason;
    };
    for (const Case& c : {
             Case{R"({"renderTarget": [0, 512]})", "/fields/renderTarget/0", "outside 1 to 4096"},
             Case{R"({"renderTarget": [512, 5000]})", "/fields/renderTarget/1",
                  "outside 1 to 4096"},
             Case{R"({"renderTarget": [512]})", "/fields/renderTarget", "2 entries"},
             Case{R"({"renderTarget": [512, 1.5]})", "/fields/renderTarget/1", "whole number"},
         }) {
        ec::Engine engine;
        ec::ContentErrors errors;
        EXPECT_FALSE(
            engine.assets().LoadFiles({{"textures/Bad.json", TextureJson(c.fields)}}, {}, errors))
            << c.fields;
        ASSERT_EQ(errors.size(), 1u) << c.fields;
        EXPECT_EQ(errors[0].file, "textures/Bad.json");
        EXPECT_EQ(errors[0].pointer, c.pointer) << c.fields;
        EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos) << errors[0].reason;
    }
}

}  // namespace
