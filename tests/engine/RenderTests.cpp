// Render data that works without a GL context: procedural meshes, OBJ loading, camera maths,
// property blocks and shared materials, the renderer lists, PNG writing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <glm/geometric.hpp>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

using ec::PrimitiveShape;

// One row of the parameter table: PrimitiveMeshTest runs once for each row, with the radius worked
// out by hand rather than read from the mesh.
struct ShapeCase {
    PrimitiveShape shape;
    float expectedRadius;  // bounding sphere of the unit-sized shape
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShapeCase. A failing case then names its shape instead of dumping raw bytes; a shape without an
// entry in the name table prints nothing.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    for (const auto& [name, shape] : ec::EnumNames<PrimitiveShape>::Names())
        if (shape == c.shape) *os << name;
}

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};

// Every primitive: valid indices, unit normals pointing away from the centre (flat shapes: along
// their facing), the documented size, and few degenerate triangles.
TEST_P(PrimitiveMeshTest, IsWellFormedAndUnitSized) {
    const auto [shape, radius] = GetParam();
    const ec::Mesh* mesh = ec::Mesh::Builtin(shape);
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->indices.empty());
    // These checks assert rather than expect because the loops below index vertices through the
    // indices, three at a time. A bad index or an incomplete triangle has to end the test before
    // it causes a read out of bounds.
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
    for (const auto& v : mesh->vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
        // Plane and Quad have no inside, so only the unit length of their normals is checked.
        if (shape == PrimitiveShape::Plane || shape == PrimitiveShape::Quad) continue;
        // The torus's centre is inside its hole; measure from the ring instead.
        glm::vec3 from{0.f};
        const glm::vec2 flat{v.position.x, v.position.z};
        // The ring is a circle of radius 0.35 in the xz plane. A vertex on the inner side at (0.2,
        // 0, 0) is measured from (0.35, 0, 0), giving (-0.15, 0, 0), which agrees with its normal
        // facing the hole; measured from the origin it would look inverted. The length check keeps
        // normalize away from a zero vector.
        if (shape == PrimitiveShape::Torus && glm::length(flat) > 1e-4f) {
            const glm::vec2 d = glm::normalize(flat) * 0.35f;
            from = {d.x, 0.f, d.y};
        }
        // Zero must pass as well as positive values: the hemisphere's base disc lies in the plane
        // of the origin, so its downward normals are at right angles to the vertex positions. The
        // small negative margin only absorbs rounding.
        EXPECT_GE(glm::dot(v.normal, v.position - from), -1e-4f)
            << "inward normal at " << v.position.x << "," << v.position.y << "," << v.position.z;
    }
    EXPECT_NEAR(mesh->BoundingRadius(), radius, 0.02f);
    size_t degenerate = 0;
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        const auto& a = mesh->vertices[mesh->indices[t]].position;
        const auto& b = mesh->vertices[mesh->indices[t + 1]].position;
        const auto& c = mesh->vertices[mesh->indices[t + 2]].position;
        // The cross product's length is twice the triangle's area, so a value near zero means that
        // corners coincide or lie on one line. The limit below is a quarter of the triangle count,
        // rounded down; a mesh of two triangles may therefore have none.
        if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) ++degenerate;
    }
    // Pole rows of spheres and capsules collapse to a point: at most those may be degenerate.
    EXPECT_LE(degenerate, mesh->indices.size() / 3 / 4);
}

// The radii are the distance from the origin to the farthest point. A unit box reaches sqrt(0.75)
// = 0.866 at its corners, and the rounded box stays short of that. The rims of the cylinder and
// cone are 0.5 out and 0.5 up or down, giving 0.707. The plane reaches 5 along each axis, giving
// 7.071.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(ShapeCase{PrimitiveShape::Sphere, 0.5f},
                                           ShapeCase{PrimitiveShape::Hemisphere, 0.5f},
                                           ShapeCase{PrimitiveShape::Box, 0.866f},
                                           ShapeCase{PrimitiveShape::RoundedBox, 0.76f},
                                           ShapeCase{PrimitiveShape::Cylinder, 0.707f},
                                           ShapeCase{PrimitiveShape::Cone, 0.707f},
                                           ShapeCase{PrimitiveShape::Capsule, 1.f},
                                           ShapeCase{PrimitiveShape::Torus, 0.5f},
                                           ShapeCase{PrimitiveShape::Plane, 7.071f},
                                           ShapeCase{PrimitiveShape::Quad, 0.707f}));

// The closed shapes enclose the volume of the solid they stand for, with every triangle wound the
// same way round (a flipped or missing face changes the sum). The hemisphere also stands on its
// flat base: nothing below y = 0, its base disc facing down, its pole at the top.
TEST(MeshTest, ClosedShapesEncloseTheirSolid) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        PrimitiveShape shape;
        float volume;
    };
    // The volumes follow from radius 0.5 and height 1. The sphere has 4/3 * pi * 0.125 = pi/6 and
    // the hemisphere half of that; the cylinder has pi * 0.25 * 1 = pi/4 and the cone a third of
    // that.
    for (const Case& c :
         {Case{PrimitiveShape::Sphere, kPi / 6.f}, Case{PrimitiveShape::Hemisphere, kPi / 12.f},
          Case{PrimitiveShape::Cylinder, kPi / 4.f}, Case{PrimitiveShape::Cone, kPi / 12.f},
          Case{PrimitiveShape::Box, 1.f}}) {
        const ec::Mesh* mesh = ec::Mesh::Builtin(c.shape);
        double volume = 0.0;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const auto& a = mesh->vertices[mesh->indices[t]].position;
            const auto& b = mesh->vertices[mesh->indices[t + 1]].position;
            const auto& d = mesh->vertices[mesh->indices[t + 2]].position;
            // Each triangle forms a tetrahedron with the origin, and this is its signed volume.
            // Over a closed surface the parts outside the solid cancel, leaving the enclosed
            // volume. The expected values are positive, so a mesh wound the wrong way throughout
            // gives a negative sum and fails too.
            volume += glm::dot(a, glm::cross(b, d)) / 6.0;
        }
        // Tessellation loses a little of the round shapes, never more than a few percent.
        EXPECT_NEAR(volume, c.volume, c.volume * 0.04) << static_cast<int>(c.shape);
    }

    // The base disc lies in a plane through the origin, so its triangles add nothing to the sum
    // above. That is why the base gets checks of its own here.
    const ec::Mesh* dome = ec::Mesh::Builtin(PrimitiveShape::Hemisphere);
    // Both start outside the expected range of 0 to 0.5, so the first vertex replaces them, and a
    // mesh without vertices fails the checks below.
    float minY = 1.f, maxY = -1.f;
    int base = 0;
    for (const auto& v : dome->vertices) {
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
        // A normal pointing almost straight down picks out the base vertices. Counting them
        // matters, since without any the height check here would pass by never running.
        if (v.normal.y < -0.999f) {
            EXPECT_NEAR(v.position.y, 0.f, 1e-6f);
            ++base;
        }
    }
    EXPECT_NEAR(minY, 0.f, 1e-6f);
    EXPECT_NEAR(maxY, 0.5f, 1e-6f);
    EXPECT_GT(base, 3);
}

TEST(MeshTest, ObjQuadsAreFannedAndMissingNormalsComputed) {
    ec::Mesh mesh;
    std::string error;
    // OBJ indices count from 1. The face 1 4 3 2 is split into two triangles, so 6 indices share 4
    // vertices. The text has no normals, and the square lies flat at y = 0, so the computed ones
    // must point along y; either direction is accepted.
    ASSERT_TRUE(mesh.ParseObj("v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 4 3 2\n", error)) << error;
    EXPECT_EQ(mesh.indices.size(), 6u);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    for (const auto& v : mesh.vertices) EXPECT_NEAR(std::abs(v.normal.y), 1.f, 1e-5f);
    EXPECT_EQ(mesh.version, 1u);
}

TEST(MeshTest, ObjErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The first case names vertex 7 when only two exist, and the second has a face with just two
    // corners. The third has no offending line to name, so its message says what is lacking
    // instead.
    for (const Case& c : {Case{"v 0 0 0\nv 1 0 0\nf 1 2 7\n", "line 3"},
                          Case{"v 0 0 0\nf 1 1\n", "line 2"}, Case{"# nothing\n", "no faces"}}) {
        ec::Mesh mesh;
        std::string error;
        EXPECT_FALSE(mesh.ParseObj(c.text, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The vertex lines before the bad face were valid, yet a failed parse must leave none of
        // them in the mesh.
        EXPECT_TRUE(mesh.vertices.empty());
    }
}

TEST(MeshTest, AMeshThatCannotBeBuiltIsRememberedAndNotDrawn) {
    ec::Mesh mesh;
    mesh.SetName("Broken");
    mesh.file.relative = "meshes/missing.obj";
    mesh.file.absolute = "/nonexistent-dir/missing.obj";
    std::string first, second;
    EXPECT_FALSE(mesh.EnsureBuilt(first));
    EXPECT_FALSE(mesh.EnsureBuilt(second));
    // The message shows the relative path, not the absolute one, and the second call has to report
    // the same reason as the first.
    EXPECT_EQ(first, "cannot read meshes/missing.obj");
    EXPECT_EQ(second, first);

    // The engine is declared after the mesh and so is destroyed first, which keeps the renderer's
    // mesh pointer valid for as long as the renderer exists.
    ec::Engine engine;
    auto* r = engine.world().CreateGameObject("R")->AddComponent<ec::MeshRenderer>();
    r->mesh = &mesh;
    r->shape = PrimitiveShape::Box;  // an asset that fails does not fall back to the shape
    EXPECT_EQ(r->ResolvedMesh(), nullptr);
    r->mesh = nullptr;
    // Comparing pointers also shows that Builtin hands out the same mesh for a shape on repeated
    // calls.
    EXPECT_EQ(r->ResolvedMesh(), ec::Mesh::Builtin(PrimitiveShape::Box));
}

// The camera is moved, pitched and turned, so that a mix-up of world and camera axes shows in the
// results. The pixel values in these tests all assume the 540 x 960 screen set here, whose centre
// is (270, 480).
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ec::Screen::SetSize(540, 960);
        auto* go = engine.world().CreateGameObject("Cam");
        go->transform().SetPosition({1.f, 6.f, -8.f});
        go->transform().SetEulerAngles({25.f, 10.f, 0.f});
        camera = go->AddComponent<ec::Camera>();
    }
    ec::Engine engine;
    ec::Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        // The points are two opposite corners and one inside, each at another depth. Here z is the
        // depth in front of the camera in world units, and it must survive the round trip as well.
        for (const glm::vec3 s : {glm::vec3{0.f, 0.f, 5.f}, glm::vec3{540.f, 960.f, 12.f},
                                  glm::vec3{100.f, 700.f, 1.f}}) {
            const glm::vec3 w = camera->ScreenToWorldPoint(s);
            const glm::vec3 back = camera->WorldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-2f) << "ortho " << ortho;
            EXPECT_NEAR(back.y, s.y, 1e-2f) << "ortho " << ortho;
            EXPECT_NEAR(back.z, s.z, 1e-3f) << "ortho " << ortho;
        }
    }
}

TEST_F(CameraTest, ScreenAxesFollowTheCamera) {
    const auto& t = camera->transform();
    // The screen centre lies straight ahead; y grows upwards on screen, x to the right.
    const glm::vec3 centre = camera->ScreenToWorldPoint({270.f, 480.f, 10.f});
    EXPECT_LT(glm::length(centre - (t.position() + t.forward() * 10.f)), 1e-3f);
    // One unit along the camera's up axis must move the point up the screen without shifting it
    // sideways, which would reveal a rolled or skewed view.
    const glm::vec3 up = camera->WorldToScreenPoint(centre + t.up());
    const glm::vec3 right = camera->WorldToScreenPoint(centre + t.right());
    EXPECT_GT(up.y, 480.f);
    EXPECT_NEAR(up.x, 270.f, 1e-2f);
    EXPECT_GT(right.x, 270.f);
    // The top edge at distance d is d * tan(fov / 2) above the centre.
    const glm::vec3 top = camera->ScreenToWorldPoint({270.f, 960.f, 10.f});
    // The test sets no field of view, so the 30 degrees are half of the default 60. At depth 10
    // the top edge is 10 * tan(30°) = 5.774 above the centre.
    EXPECT_NEAR(glm::dot(top - centre, t.up()), 10.f * std::tan(glm::radians(30.f)), 1e-3f);
    // Orthographic: the view is 2 * size tall whatever the distance.
    camera->orthographic = true;
    camera->orthographicSize = 4.f;
    const glm::vec3 o0 = camera->ScreenToWorldPoint({270.f, 0.f, 3.f});
    const glm::vec3 o1 = camera->ScreenToWorldPoint({270.f, 960.f, 3.f});
    // A size of 4 is half the view's height, so the bottom and top edges lie 8 units apart.
    EXPECT_NEAR(glm::length(o1 - o0), 8.f, 1e-3f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndMatchTheProjection) {
    const ec::Ray ray = camera->ScreenPointToRay({400.f, 200.f, 0.f});
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    // Every point on the ray should project to the pixel it was cast through, so a point 20 units
    // along must come back as (400, 200).
    const glm::vec3 far = ray.GetPoint(20.f);
    const glm::vec3 s = camera->WorldToScreenPoint(far);
    EXPECT_NEAR(s.x, 400.f, 1e-2f);
    EXPECT_NEAR(s.y, 200.f, 1e-2f);
    // The GL matrices agree with the screen maths.
    const glm::vec4 clip = camera->projectionMatrix() * camera->viewMatrix() * glm::vec4(far, 1.f);
    // Dividing by w gives coordinates from -1 to 1, which are then mapped to pixels. For x = 400
    // the value is 400 / 270 - 1 = 0.481, and (0.481 + 1) * 0.5 * 540 leads back to 400.
    EXPECT_NEAR((clip.x / clip.w + 1.f) * 0.5f * 540.f, 400.f, 0.05f);
    EXPECT_NEAR((clip.y / clip.w + 1.f) * 0.5f * 960.f, 200.f, 0.05f);
    camera->orthographic = true;
    const ec::Ray o = camera->ScreenPointToRay({400.f, 200.f, 0.f});
    // Orthographic rays are parallel, so even this pixel away from the centre gives the camera's
    // forward direction.
    EXPECT_LT(glm::length(o.direction - camera->transform().forward()), 1e-5f);
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOne) {
    auto* other = engine.world().CreateGameObject("Main");
    auto* tagged = other->AddComponent<ec::Camera>();
    // With neither camera tagged, the one created first is expected. The tag then outranks that
    // order, but only while the tagged object is active.
    EXPECT_EQ(ec::Camera::main(), camera);
    other->SetTag("MainCamera");
    EXPECT_EQ(ec::Camera::main(), tagged);
    other->SetActive(false);
    EXPECT_EQ(ec::Camera::main(), camera);
}

class RendererDataTest : public ::testing::Test {
protected:
    // Adds an object with a sphere renderer to the engine's world. The material is shared by
    // pointer, which the tests on colour and cloning depend on.
    ec::MeshRenderer* Make(const char* name, ec::Material* m) {
        auto* go = engine.world().CreateGameObject(name);
        auto* r = go->AddComponent<ec::MeshRenderer>();
        r->sharedMaterial = m;
        r->shape = PrimitiveShape::Sphere;
        return r;
    }
    ec::Engine engine;
    ec::Material shared;
};

TEST_F(RendererDataTest, SharedMaterialChangesShowOnEveryUserButBlocksStayLocal) {
    shared.color = {1.f, 0.f, 0.f, 1.f};
    auto* a = Make("A", &shared);
    auto* b = Make("B", &shared);
    // The colour changes after both renderers have the material, so this shows that they read it
    // when asked and keep no copy from the time of assignment.
    shared.color = {0.f, 1.f, 0.f, 1.f};
    EXPECT_EQ(a->DrawColor(), (ec::Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(b->DrawColor(), (ec::Color{0.f, 1.f, 0.f, 1.f}));

    ec::MaterialPropertyBlock block;
    block.SetColor("_Color", {0.f, 0.f, 1.f, 1.f});
    a->SetPropertyBlock(block);
    EXPECT_EQ(a->DrawColor(), (ec::Color{0.f, 0.f, 1.f, 1.f}));
    EXPECT_EQ(b->DrawColor(), (ec::Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(shared.color, (ec::Color{0.f, 1.f, 0.f, 1.f}));

    // Either tint name works; the one set last wins. Reading back gives what was written.
    block.SetColor("_BaseColor", {1.f, 1.f, 0.f, 1.f});
    // The block is handed over again after each edit; the test does not rely on the renderer
    // following later changes to the caller's block.
    a->SetPropertyBlock(block);
    EXPECT_EQ(a->DrawColor(), (ec::Color{1.f, 1.f, 0.f, 1.f}));
    block.SetColor("_Color", {0.f, 1.f, 1.f, 1.f});
    a->SetPropertyBlock(block);
    EXPECT_EQ(a->DrawColor(), (ec::Color{0.f, 1.f, 1.f, 1.f}));
    ec::MaterialPropertyBlock read;
    a->GetPropertyBlock(read);
    // The two names keep separate values: _BaseColor still reads back as yellow although _Color,
    // set later, decides what is drawn.
    EXPECT_EQ(read.GetColor("_BaseColor"), (ec::Color{1.f, 1.f, 0.f, 1.f}));
    EXPECT_FALSE(read.HasColor("_EmissionColor"));

    // Clearing the block falls back to the material.
    a->SetPropertyBlock(ec::MaterialPropertyBlock{});
    EXPECT_EQ(a->DrawColor(), shared.color);
}

TEST_F(RendererDataTest, InstanceMaterialIsACopyOfItsOwn) {
    shared.color = {1.f, 0.5f, 0.f, 1.f};
    shared.SetName("Egg");
    auto* a = Make("A", &shared);
    auto* b = Make("B", &shared);
    // The first call gives the renderer a copy of the shared material, and later calls must return
    // that same copy, or edits made through an earlier pointer would be lost. From here on A draws
    // with its copy while B stays on the shared one.
    ec::Material* own = a->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(own, a->material());
    EXPECT_EQ(own->color, shared.color);
    EXPECT_EQ(own->name(), "Egg (Instance)");
    own->color = ec::Color::white();
    EXPECT_EQ(a->DrawColor(), ec::Color::white());
    EXPECT_EQ(b->DrawColor(), shared.color);
}

TEST_F(RendererDataTest, EnabledListFollowsActivationDestructionAndCloning) {
    auto* a = Make("A", &shared);
    auto* b = Make("B", &shared);
    // Fetches the list anew on each call, so every check sees the state after the latest change.
    auto has = [](const ec::MeshRenderer* r) {
        const auto& l = ec::MeshRenderer::EnabledRenderers();
        return std::find(l.begin(), l.end(), r) != l.end();
    };
    EXPECT_TRUE(has(a));
    EXPECT_TRUE(has(b));
    a->gameObject().SetActive(false);
    EXPECT_FALSE(has(a));
    EXPECT_TRUE(has(b));
    a->gameObject().SetActive(true);
    // Switching off the component alone must remove it from the list, just as deactivating the
    // whole object did above.
    b->SetEnabled(false);
    EXPECT_TRUE(has(a));
    EXPECT_FALSE(has(b));

    ec::GameObject* copy = ec::Instantiate(a->gameObject());
    auto* c = copy->GetComponent<ec::MeshRenderer>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(has(c));
    EXPECT_EQ(c->sharedMaterial, &shared);
    EXPECT_EQ(c->shape, PrimitiveShape::Sphere);

    ec::Destroy(&a->gameObject());
    // Destroy takes effect at the end of a frame, so one has to run before the list is checked. A
    // is then gone and B still disabled, which leaves the clone as the single entry.
    engine.Frame(1.f / 60);
    EXPECT_TRUE(has(c));
    EXPECT_EQ(ec::MeshRenderer::EnabledRenderers().size(), 1u);
}

TEST(ScreenCaptureTest, WritesAReadablePngAndRefusesBadInput) {
    const auto path = (std::filesystem::temp_directory_path() / "ec_render_test.png").string();
    // Four different opaque pixels, 16 bytes in all, so that swapped channels or flipped rows
    // would show up in the comparison.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
    std::string error;
    ASSERT_TRUE(ec::ScreenCapture::WritePng(path, 2, 2, rgba, error)) << error;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb_image return RGBA whatever the file stores, which the
    // comparison of 16 bytes needs. The buffer belongs to the caller and is released with
    // stbi_image_free.
    unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16), rgba);
    stbi_image_free(back);
    std::remove(path.c_str());

    // A 4 x 4 image needs 64 bytes and only 16 are given, so the call must refuse rather than read
    // past the end.
    EXPECT_FALSE(ec::ScreenCapture::WritePng(path, 4, 4, rgba, error));
    EXPECT_FALSE(ec::ScreenCapture::WritePng("/nonexistent-dir/x.png", 2, 2, rgba, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
