/*
 * Tests questions asked of shapes and of the world: exact overlap between boxes, spheres and
 * capsules, rays in 3D, points in 2D and the nearest point of a navigation area, plus reading
 * component fields from JSON. The query tests build their objects in the fixture's engine and then
 * call static functions that take no world. No frame is run in between, so a change of position,
 * size or enabled state has to show in the very next query.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Navigation.h"
#include "engine/physics/NavigationArea.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/ComponentFactory.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

using namespace ec;
using physics::WorldShape;

// Applied from right to left: scale first, then turn, then move. The scale therefore follows the
// shape's own axes.
glm::mat4 At(glm::vec3 pos, glm::vec3 eulerDegrees = glm::vec3(0.f),
             glm::vec3 scale = glm::vec3(1.f)) {
    return glm::translate(glm::mat4(1.f), pos) * glm::mat4_cast(math::Euler(eulerDegrees)) *
           glm::scale(glm::mat4(1.f), scale);
}

struct OverlapCase {
    const char* name;
    WorldShape a, b;
    bool overlap;
};

TEST(PhysicsShapes, OverlapIsExactForEveryPairOfKinds) {
    const WorldShape unitBox = physics::MakeBox(At({0, 0, 0}), {}, glm::vec3(1.f));
    // A capsule lying along the line x + y = 1.6, whose distance to the box corner is 0.424.
    auto diagonalCapsule = [](float r) {
        // The height counts both caps, so adding 2 * r keeps the core segment at 2.263 whatever
        // the radius, running from (1.6, 0) to (0, 1.6). The corner (0.5, 0.5) is 0.6 / 1.414 =
        // 0.424 from it, so a radius of 0.4 misses and 0.45 hits.
        return physics::MakeCapsule(At({0.8f, 0.8f, 0}, {0, 0, 135}), {}, r, 2.263f + 2 * r, 0);
    };
    // Hits and near misses sit close together, so a small error flips a result. A unit box turned
    // 45 degrees reaches 0.707 towards the face at 0.5, so it meets at 1.2 and not at 1.25.
    // Touching counts as overlap. Crossing capsules of radius 0.2 meet at 0.35 and part at 0.45,
    // either side of 0.4.
    const std::vector<OverlapCase> cases = {
        {"boxes touching", unitBox, physics::MakeBox(At({1, 0, 0}), {}, glm::vec3(1.f)), true},
        {"boxes apart", unitBox, physics::MakeBox(At({1.01f, 0, 0}), {}, glm::vec3(1.f)), false},
        {"box turned 45 reaching in", unitBox,
         physics::MakeBox(At({1.2f, 0, 0}, {0, 45, 0}), {}, glm::vec3(1.f)), true},
        {"box turned 45 just short", unitBox,
         physics::MakeBox(At({1.25f, 0, 0}, {0, 45, 0}), {}, glm::vec3(1.f)), false},
        // Bounds overlap but a face of the turned box separates them.
        {"turned box by the corner", unitBox,
         physics::MakeBox(At({1.1f, 1.1f, 0}, {0, 0, 45}), {}, glm::vec3(1.f)), false},
        {"scaled box reaches", unitBox,
         physics::MakeBox(At({1.4f, 0, 0}, {}, {2, 1, 1}), {}, glm::vec3(1.f)), true},
        {"sphere off the corner", unitBox, physics::MakeSphere(At({0.8f, 0.8f, 0}), {}, 0.4f),
         false},
        {"sphere at the corner", unitBox, physics::MakeSphere(At({0.8f, 0.8f, 0}), {}, 0.45f),
         true},
        {"sphere inside box", unitBox, physics::MakeSphere(At({0.1f, 0, 0}), {}, 0.1f), true},
        {"capsule past the corner", unitBox, diagonalCapsule(0.4f), false},
        {"capsule grazing the corner", unitBox, diagonalCapsule(0.45f), true},
        {"spheres touching", physics::MakeSphere(At({0, 0, 0}), {}, 0.5f),
         physics::MakeSphere(At({1, 0, 0}), {}, 0.5f), true},
        {"spheres apart", physics::MakeSphere(At({0, 0, 0}), {}, 0.5f),
         physics::MakeSphere(At({1.01f, 0, 0}), {}, 0.5f), false},
        {"sphere by capsule side", physics::MakeCapsule(At({0, 0, 0}), {}, 0.5f, 4.f, 1),
         physics::MakeSphere(At({0.9f, 1.4f, 0}), {}, 0.45f), true},
        {"sphere above capsule cap", physics::MakeCapsule(At({0, 0, 0}), {}, 0.5f, 4.f, 1),
         physics::MakeSphere(At({0, 2.5f, 0}), {}, 0.45f), false},
        {"capsules crossing", physics::MakeCapsule(At({0, 0, 0}), {}, 0.2f, 4.f, 0),
         physics::MakeCapsule(At({0, 0, 0.35f}), {}, 0.2f, 4.f, 1), true},
        {"capsules crossing apart", physics::MakeCapsule(At({0, 0, 0}), {}, 0.2f, 4.f, 0),
         physics::MakeCapsule(At({0, 0, 0.45f}), {}, 0.2f, 4.f, 1), false},
        {"capsule radius from scale",
         physics::MakeCapsule(At({0, 0, 0}, {}, {3, 1, 1}), {}, 0.2f, 4.f, 1),
         physics::MakeSphere(At({0.8f, 0, 0}), {}, 0.2f), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(physics::Overlap(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on argument order, which matters most for mixed kinds such as
        // box and capsule.
        EXPECT_EQ(physics::Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

class PhysicsQueries : public ::testing::Test {
protected:
    Engine engine;

    // Moves the object before adding the component, so a collider is already in place when it
    // joins. The object is reached through the component's gameObject().
    template <class C>
    C* Make(const std::string& name, glm::vec3 pos) {
        GameObject* go = engine.world().CreateGameObject(name);
        go->transform().SetPosition(pos);
        return go->AddComponent<C>();
    }
};

TEST_F(PhysicsQueries, RaycastPicksTheNearestOfTwoBoxes) {
    // The farther box is made first, so taking the first collider created would give the wrong
    // one.
    auto* far = Make<BoxCollider>("Far", {0, 0, 10});
    auto* near = Make<BoxCollider>("Near", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.f, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-5f);

    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 4.f, hit));  // out of reach
    // From inside the near box only the far one is hit.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), 100.f, hit));
    EXPECT_EQ(hit.collider, far);
    // Triggers count unless asked not to; disabled colliders never do.
    near->SetTrigger(true);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.f, hit, false));
    EXPECT_EQ(hit.collider, far);
    far->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.f, hit, false));
}

TEST_F(PhysicsQueries, RaycastHitsSpheresAndCapsulesOnTheirSurface) {
    Make<SphereCollider>("Ball", {0, 0, 5})->SetRadius(1.f);
    auto* pole = Make<CapsuleCollider>("Pole", {3, 0, 5});  // along y, radius 0.5, height 2
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.f, hit));
    EXPECT_NEAR(hit.distance, 4.f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), 100.f, hit));  // the side
    EXPECT_EQ(hit.collider, pole);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // The pole's top is at y = 1, half its height of 2, so a ray from y = 5 travels 4 and meets a
    // normal pointing straight up.
    ASSERT_TRUE(Physics::Raycast(Ray({3, 5, 5}, {0, -1, 0}), 100.f, hit));  // the cap
    EXPECT_NEAR(hit.distance, 4.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
}

TEST_F(PhysicsQueries, ScreenPointRayGoesThroughWhatTheCameraSees) {
    const glm::vec3 eye(0, 5, -10);
    // Our world is left-handed (x right, y up, z forward), so are the camera matrices.
    const glm::mat4 view = glm::lookAtLH(eye, glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspectiveLH(glm::radians(60.f), 540.f / 960.f, 0.3f, 100.f);
    const glm::vec2 viewport(540, 960);
    auto* target = Make<BoxCollider>("Target", {0, 0, 0});
    // Lies behind the target on the centre ray, which would reach the ground's top, y = -0.95, at
    // z = 1.9 if the target were not in the way.
    Make<BoxCollider>("Ground", {0, -1, 0})->SetSize({20, 0.1f, 40});

    // Half of 540 by 960 is the middle of the screen, so the ray must run from the eye towards the
    // origin, where the camera looks.
    const Ray centre = Physics::ScreenPointToRay({270, 480}, view, proj, viewport);
    EXPECT_NEAR(glm::dot(centre.direction, glm::normalize(-eye)), 1.f, 1e-4f);
    EXPECT_NEAR(glm::length(centre.origin - eye), 0.3f, 1e-2f);  // starts on the near plane
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(centre, 100.f, hit));
    EXPECT_EQ(hit.collider, target);

    // Screen y grows upwards: a point near the bottom looks further down than the centre.
    const Ray low = Physics::ScreenPointToRay({270, 100}, view, proj, viewport);
    EXPECT_LT(low.direction.y, centre.direction.y);
    const Ray right = Physics::ScreenPointToRay({500, 480}, view, proj, viewport);
    EXPECT_GT(right.direction.x, 0.f);
}

TEST_F(PhysicsQueries, PointQueryFindsTheShapeNearestTheViewer) {
    // The smaller z is nearer the viewer: the button at 0 and the coin at 1 both lie in front of
    // the 4 by 4 back panel at 5.
    auto* back = Make<BoxCollider2D>("Back", {0, 0, 5});
    back->size = {4, 4};
    auto* button = Make<BoxCollider2D>("Button", {1, 1, 0});
    button->transform().SetEulerAngles({0, 0, 45});
    button->transform().SetLocalScale({2, 1, 1});
    auto* coin = Make<CircleCollider2D>("Coin", {-1, -1, 1});
    coin->radius = 0.25f;
    // Doubles the radius to 0.5, so a point 0.45 from the centre hits the coin and one 0.55 away
    // falls through to the back.
    coin->transform().SetLocalScale(glm::vec3(2.f));

    // This point and the next are both 0.849 from the button's centre; the first lies along the
    // stretched axis, the second across it.
    EXPECT_EQ(Physics2D::OverlapPoint({1.6f, 1.6f}), button);  // along its long, turned axis
    EXPECT_EQ(Physics2D::OverlapPoint({1.6f, 0.4f}), back);    // beside it
    EXPECT_EQ(Physics2D::OverlapPoint({-1.45f, -1}), coin);
    EXPECT_EQ(Physics2D::OverlapPoint({-1.55f, -1}), back);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
    const RaycastHit2D hit = Physics2D::Raycast({-1, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject()->name(), "Coin");
    coin->gameObject().SetActive(false);
    EXPECT_EQ(Physics2D::Raycast({-1, -1}).collider, back);
}

TEST_F(PhysicsQueries, NavigationSamplingFindsTheNearestWalkablePoint) {
    auto* road = Make<NavigationArea>("Road", {0, 0, 10});
    road->size = {4, 20};  // x from -2 to 2, z from 0 to 20
    auto* yard = Make<NavigationArea>("Yard", {10, 0, 0});
    // Corners are relative to the object at x = 10, so in the world the triangle spans (10, 0),
    // (14, 0) and (10, 4) in x and z.
    yard->vertices = {{0, 0}, {4, 0}, {0, 4}};  // a triangle of another kind
    yard->areaMask = 2;

    NavigationHit hit;
    ASSERT_TRUE(Navigation::SamplePosition({1, 3, 5}, 5.f, Navigation::kAllAreas, hit));
    EXPECT_NEAR(glm::length(hit.position - glm::vec3(1, 0, 5)), 0.f, 1e-5f);
    EXPECT_NEAR(hit.distance, 3.f, 1e-5f);
    EXPECT_EQ(hit.area, road);
    // Nearest is the corner (2, 20), 2 off in x and 5 in z, which makes 5.39: inside a reach of
    // 10, outside the 5 used next.
    ASSERT_TRUE(Navigation::SamplePosition({4, 0, 25}, 10.f, 1, hit));  // off a corner
    EXPECT_NEAR(glm::length(hit.position - glm::vec3(2, 0, 20)), 0.f, 1e-5f);
    EXPECT_FALSE(Navigation::SamplePosition({4, 0, 25}, 5.f, 1, hit));  // too far

    // The triangle's hypotenuse: the point (13, 0, 3) is nearest to (12, 0, 2).
    ASSERT_TRUE(Navigation::SamplePosition({13, 0, 3}, 5.f, 2, hit));
    EXPECT_EQ(hit.area, yard);
    EXPECT_NEAR(glm::length(hit.position - glm::vec3(12, 0, 2)), 0.f, 1e-4f);
    ASSERT_TRUE(Navigation::SamplePosition({7, 0, 1}, 6.f, Navigation::kAllAreas, hit));
    EXPECT_EQ(hit.area, yard);  // 3 away, the road's edge at x = 2 is 5 away
    ASSERT_TRUE(Navigation::SamplePosition({7, 0, 1}, 6.f, 1, hit));
    EXPECT_EQ(hit.area, road);  // the yard's kind is not asked for
    road->SetEnabled(false);
    // The yard is only 3 away but its mask is 2, so with the road off nothing matches a mask of 1.
    EXPECT_FALSE(Navigation::SamplePosition({7, 0, 1}, 6.f, 1, hit));
}

}  // namespace

namespace {

TEST(PhysicsContent, CollidersAndAreasAreAuthoredByTheirFieldNames) {
    ec::Engine engine;
    ec::GameObject* go = engine.world().CreateGameObject("Flame");
    ec::ContentErrors errors;
    ec::ReadContext ctx;
    ctx.errors = &errors;
    // Finds the type by name, adds it to the object and reads its fields. The calls share one
    // error list, checked once before the values. The type check is an EXPECT because ASSERT needs
    // a function returning void, and this lambda returns the component.
    auto add = [&](const char* type, const char* json) {
        const ec::TypeInfo* info = ec::TypeRegistry::Find(type);
        EXPECT_NE(info, nullptr) << type;
        ec::Component* c = ec::AddComponent(*go, *info);
        ec::ReadFields(*info, *c, nlohmann::json::parse(json), ctx);
        return c;
    };
    // The cast is unchecked, so the type named in the string must match the one cast to.
    auto* capsule = static_cast<ec::CapsuleCollider*>(add(
        "CapsuleCollider",
        R"({"center": [0, 1, 0], "isTrigger": true, "radius": 0.3, "height": 3, "direction": 2})"));
    auto* area = static_cast<ec::NavigationArea*>(
        add("NavigationArea", R"({"vertices": [[0, 0], [2, 0], [0, 2]], "areaMask": 4})"));
    auto* body =
        static_cast<ec::Rigidbody*>(add("Rigidbody", R"({"mass": 2.5, "isKinematic": true})"));
    ASSERT_TRUE(errors.empty()) << errors.front().reason;
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_EQ(capsule->center(), glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_EQ(area->vertices.size(), 3u);
    EXPECT_EQ(area->areaMask, 4);
    EXPECT_FLOAT_EQ(body->mass, 2.5f);
    EXPECT_TRUE(body->isKinematic);
}

}  // namespace
