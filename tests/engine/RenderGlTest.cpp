// The GL renderer's pixels, in a small hidden window: objects that share one instanced draw must
// still each show their own material, texture and place, also after they change between frames.
// Needs a display (ctest runs it under a virtual X server as render_gl); skipped without one.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/app/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/FontAtlas.h"

namespace {

constexpr int kWidth = 320, kHeight = 160;

struct Rgb {
    int r, g, b;
};

class RenderGlTest : public ::testing::Test {
protected:
    // One hidden window for the suite: opening a second connection to the display in the same
    // process can fail on a loaded machine, and the tests need nothing of a fresh window.
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            openError_ = "no display";
            return;
        }
        ec::WindowSettings s;
        s.width = kWidth;
        s.height = kHeight;
        s.vsync = false;
        s.msaaSamples = 0;
        s.hidden = true;
        window_ = ec::Window::Open(s, openError_);
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << openError_;
        ec::Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
        engine_ = std::make_unique<ec::Engine>();
        auto* cam = engine_->world().CreateGameObject("Camera");
        cam->transform().SetPosition({0.f, 0.f, -10.f});
        camera_ = cam->AddComponent<ec::Camera>();
        renderer_ = std::make_unique<ec::GLRenderer>(window_->gles());
        ASSERT_TRUE(renderer_->ok()) << renderer_->error();
    }
    void TearDown() override {
        renderer_.reset();
        engine_.reset();
    }

    ec::MeshRenderer* Add(ec::PrimitiveShape shape, ec::Material& m, float x) {
        auto* go = engine_->world().CreateGameObject("Object");
        go->transform().SetPosition({x, 0.f, 0.f});
        go->transform().SetLocalScale(glm::vec3(1.4f));
        auto* r = go->AddComponent<ec::MeshRenderer>();
        r->shape = shape;
        r->sharedMaterial = &m;
        return r;
    }

    // Draws a frame and reads the pixel at the centre of the object at `world`.
    void Draw() {
        engine_->Frame(1.f / 60.f);
        renderer_->Render(window_->drawableWidth(), window_->drawableHeight());
        renderer_->ReadPixels(window_->drawableWidth(), window_->drawableHeight(), pixels_);
    }
    Rgb At(const glm::vec3& world) const {
        const glm::vec3 p = camera_->WorldToScreenPoint(world);
        const int w = window_->drawableWidth(), h = window_->drawableHeight();
        const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    static inline std::unique_ptr<ec::Window> window_;
    static inline std::string openError_;
    std::unique_ptr<ec::Engine> engine_;
    std::unique_ptr<ec::GLRenderer> renderer_;
    ec::Camera* camera_ = nullptr;
    std::vector<uint8_t> pixels_;
};

void MakeUnlit(ec::Material& m, ec::Color c) {
    m.color = c;
    m.unlit = true;
}

bool Near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// Two materials alternating on two meshes, one of them textured: every object shows its own
// colour, and changes of colour, texture and place between frames all show in the next frame.
TEST_F(RenderGlTest, BatchedObjectsKeepTheirOwnMaterialTextureAndPlace) {
    ec::Material red, blue, textured;
    MakeUnlit(red, {1.f, 0.f, 0.f, 1.f});
    MakeUnlit(blue, {0.f, 0.f, 1.f, 1.f});
    MakeUnlit(textured, ec::Color::white());
    ec::Texture green;
    green.SetPixels(
        2, 2, std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
    textured.mainTexture = &green;
    const float xs[5] = {-6.f, -3.f, 0.f, 3.f, 6.f};
    std::vector<ec::MeshRenderer*> objects;
    objects.push_back(Add(ec::PrimitiveShape::Box, red, xs[0]));
    objects.push_back(Add(ec::PrimitiveShape::Sphere, blue, xs[1]));
    objects.push_back(Add(ec::PrimitiveShape::Box, blue, xs[2]));
    objects.push_back(Add(ec::PrimitiveShape::Box, textured, xs[3]));
    objects.push_back(Add(ec::PrimitiveShape::Sphere, red, xs[4]));
    const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};
    auto expect = [&](const char* when, std::vector<Rgb> want) {
        Draw();
        for (size_t i = 0; i < want.size(); ++i) {
            const Rgb got = At({xs[i], 0.f, -0.75f});
            EXPECT_TRUE(Near(got, want[i]))
                << when << ": object " << i << " shows " << got.r << "," << got.g << "," << got.b;
        }
    };
    expect("first frame", {kRed, kBlue, kBlue, kGreen, kRed});

    // A shared material's colour changes on every user; a texture taken away stops showing.
    red.color = {1.f, 1.f, 0.f, 1.f};
    textured.mainTexture = nullptr;
    expect("after the changes", {{255, 255, 0}, kBlue, kBlue, {255, 255, 255}, {255, 255, 0}});

    // Fewer objects ahead of the others: the rest of the draw moves in the instance buffer.
    objects[0]->gameObject().SetActive(false);
    objects[2]->sharedMaterial = &red;
    objects[4]->transform().SetPosition({xs[0], 0.f, 0.f});
    Draw();
    EXPECT_TRUE(Near(At({xs[0], 0.f, -0.75f}), {255, 255, 0})) << "the moved sphere";
    EXPECT_TRUE(Near(At({xs[1], 0.f, -0.75f}), kBlue));
    EXPECT_TRUE(Near(At({xs[2], 0.f, -0.75f}), {255, 255, 0})) << "the box given red";
    EXPECT_FALSE(Near(At({xs[4], 0.f, -0.75f}), {255, 255, 0})) << "the sphere's old place";
}

// Every mipmap level of the bound texture, as the driver holds it.
std::vector<std::vector<uint8_t>> ReadLevels(uint32_t texture, int width, int height, bool red) {
    std::vector<std::vector<uint8_t>> levels;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 0;; ++level) {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        levels.emplace_back(static_cast<size_t>(w) * static_cast<size_t>(h) * (red ? 1 : 4));
        glGetTexImage(GL_TEXTURE_2D, level, red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                      levels.back().data());
        if (w == 1 && h == 1) break;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return levels;
}

// The mipmaps the renderer makes itself match what glGenerateMipmap makes of the same image, level
// for level, within rounding: text and images look the same from afar as before.
TEST_F(RenderGlTest, MipmapsAreTheDriversWithinRounding) {
    if (window_->gles()) GTEST_SKIP() << "GLES cannot read texture levels back";
    ec::FontAtlas atlas;
    ASSERT_TRUE(atlas.LoadFile(std::string(EC_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf"))
        << atlas.error();
    for (char c : std::string("Level 10 START $1,234 Settings")) atlas.GetGlyph(uint32_t(c));
    ec::Texture image;  // not square, every channel its own pattern
    std::vector<uint8_t> rgba(64 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 37 + i / 7) % 256);
    image.SetPixels(64, 16, rgba);

    struct Case {
        const char* what;
        const uint8_t* pixels;
        int width, height;
        bool red;
        uint32_t ours;
    };
    ec::GpuTextures textures;
    const Case cases[] = {
        {"font atlas", atlas.pixels().data(), atlas.width(), atlas.height(), true,
         textures.Get(atlas)},
        {"64 x 16 image", image.pixels().data(), 64, 16, false, textures.Get(image)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLuint driver = 0;
        glGenTextures(1, &driver);
        glBindTexture(GL_TEXTURE_2D, driver);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, c.red ? GL_R8 : GL_RGBA8, c.width, c.height, 0,
                     c.red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, c.pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
        const auto want = ReadLevels(driver, c.width, c.height, c.red);
        const auto got = ReadLevels(c.ours, c.width, c.height, c.red);
        glDeleteTextures(1, &driver);
        ASSERT_EQ(got.size(), want.size());
        for (size_t level = 0; level < want.size(); ++level) {
            int worst = 0, inked = 0;
            double total = 0.0;
            for (size_t i = 0; i < want[level].size(); ++i) {
                const int off = std::abs(int(got[level][i]) - int(want[level][i]));
                worst = std::max(worst, off);
                total += off;
                inked += want[level][i] > 0;
            }
            EXPECT_LE(worst, 1) << "level " << level;
            EXPECT_LE(total / double(want[level].size()), 0.5) << "level " << level;
            EXPECT_GT(inked, 0) << "level " << level << " is blank: nothing compared";
        }
    }
}

}  // namespace

// The browser build compiles the same shaders as GLSL ES 3.00; a desktop driver that also takes
// ES shaders (ARB_ES3_compatibility, as Mesa's does) checks them here.
TEST_F(RenderGlTest, ShadersAlsoCompileAsGlslEs) {
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "the driver takes no GLSL ES shaders";
    const ec::GLRenderer es(true);
    EXPECT_TRUE(es.ok()) << es.error();
}
