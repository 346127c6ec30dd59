// A collider's shape fields reach the physics world however they are written: by a setter, by
// content loading, by reflection's copy, by cloning, while the collider is out of the world, or
// on a collider that has stood (or slept on a body) for a while. The world reads a standing
// collider only when told, so each way must be heard by the very next step.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

using namespace ec;

class Counter : public Component {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// A trigger gate at the origin and a solid unit box three units off it: apart until the box
// grows to six units.
struct Scene {
    Engine& engine;
    Counter* gate = nullptr;
    BoxCollider* probe = nullptr;
    // A grown box off in the world's corner and a unit box off the world, to copy from.
    BoxCollider* bigDonor = nullptr;
    BoxCollider* smallDonor = nullptr;
};

void ReadBoxFields(BoxCollider& box, const char* json) {
    ContentErrors errors;
    ReadContext ctx;
    ctx.errors = &errors;
    ReadFields(*box.typeInfo(), box, nlohmann::json::parse(json), ctx);
    ASSERT_TRUE(errors.empty()) << errors.front().reason;
}

void CopyBox(BoxCollider& to, const BoxCollider& from) {
    CloneContext ctx;
    CopyFields(*to.typeInfo(), to, from, ctx);
}

struct WriteWay {
    const char* name;
    std::function<void(Scene&)> grow;    // the probe reaches the gate
    std::function<void(Scene&)> shrink;  // and leaves it again
};

class PhysicsFieldWrites : public ::testing::TestWithParam<WriteWay> {};

TEST_P(PhysicsFieldWrites, AWriteIsSeenByTheNextStep) {
    Engine engine;
    Scene s{engine};
    GameObject* gate = engine.world().CreateGameObject("Gate");
    gate->AddComponent<BoxCollider>()->SetTrigger(true);
    s.gate = gate->AddComponent<Counter>();
    GameObject* probe = engine.world().CreateGameObject("Probe");
    probe->transform().SetPosition({3.f, 0.f, 0.f});
    s.probe = probe->AddComponent<BoxCollider>();
    GameObject* big = engine.world().CreateGameObject("BigDonor");
    big->transform().SetPosition({100.f, 0.f, 100.f});
    s.bigDonor = big->AddComponent<BoxCollider>();
    s.bigDonor->SetSize(glm::vec3(6.f));
    GameObject* small = engine.world().CreateGameObject("SmallDonor");
    s.smallDonor = small->AddComponent<BoxCollider>();
    small->SetActive(false);

    PhysicsWorld& physics = *engine.GetSubsystem<PhysicsWorld>();
    // Long enough that nothing is new or moving any more.
    for (int i = 0; i < 5; ++i) physics.UpdateTriggers();
    ASSERT_EQ(s.gate->enters, 0);

    GetParam().grow(s);
    physics.UpdateTriggers();
    EXPECT_EQ(s.gate->enters, 1);
    for (int i = 0; i < 3; ++i) physics.UpdateTriggers();
    EXPECT_EQ(s.gate->enters, 1);
    EXPECT_EQ(s.gate->exits, 0);

    GetParam().shrink(s);
    physics.UpdateTriggers();
    EXPECT_EQ(s.gate->exits, 1);
    EXPECT_EQ(s.gate->enters, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsFieldWrites,
    ::testing::Values(
        WriteWay{"Setter", [](Scene& s) { s.probe->SetSize(glm::vec3(6.f)); },
                 [](Scene& s) { s.probe->SetSize(glm::vec3(1.f)); }},
        WriteWay{"ContentFields",
                 [](Scene& s) { ReadBoxFields(*s.probe, R"({"size": [6, 6, 6]})"); },
                 [](Scene& s) { ReadBoxFields(*s.probe, R"({"size": [1, 1, 1]})"); }},
        WriteWay{"CenterAndTriggerFlagByContent",
                 [](Scene& s) { ReadBoxFields(*s.probe, R"({"center": [-3, 0, 0]})"); },
                 // Both solid: the contact ends though they still overlap.
                 [](Scene& s) {
                     ReadBoxFields(*s.gate->GetComponent<BoxCollider>(), R"({"isTrigger": false})");
                 }},
        WriteWay{"ReflectionCopy", [](Scene& s) { CopyBox(*s.probe, *s.bigDonor); },
                 [](Scene& s) { CopyBox(*s.probe, *s.smallDonor); }},
        WriteWay{"CloneOfAPrefab",
                 // The probe's place is taken by a copy of the grown box.
                 [](Scene& s) {
                     s.probe->gameObject().SetActive(false);
                     GameObject* copy = Instantiate(s.bigDonor->gameObject(), {3.f, 0.f, 0.f},
                                                    glm::quat(1.f, 0.f, 0.f, 0.f));
                     s.probe = copy->GetComponent<BoxCollider>();
                 },
                 [](Scene& s) { s.probe->SetSize(glm::vec3(1.f)); }},
        WriteWay{"WhileDisabledThenEnabled",
                 [](Scene& s) {
                     s.probe->SetEnabled(false);
                     s.probe->SetSize(glm::vec3(6.f));
                     s.probe->SetEnabled(true);
                 },
                 [](Scene& s) {
                     s.probe->SetEnabled(false);
                     s.probe->SetSize(glm::vec3(1.f));
                     s.probe->SetEnabled(true);
                 }},
        WriteWay{"OnASleepingBody",
                 [](Scene& s) {
                     // Set down on the ground, left to come to rest.
                     s.probe->transform().SetPosition({3.f, 0.5f, 0.f});
                     auto* body = s.probe->gameObject().AddComponent<Rigidbody>();
                     for (int i = 0; i < 600 && !body->IsSleeping(); ++i)
                         s.engine.Frame(1.f / 60.f);
                     for (int i = 0; i < 5; ++i) s.engine.Frame(1.f / 60.f);
                     ASSERT_TRUE(body->IsSleeping());
                     ASSERT_EQ(s.gate->enters, 0);
                     s.probe->SetSize(glm::vec3(6.f));
                 },
                 [](Scene& s) { s.probe->SetSize(glm::vec3(1.f)); }}),
    [](const auto& way) { return std::string(way.param.name); });

}  // namespace
