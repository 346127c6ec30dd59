// The trigger step against an all-pairs reference worked out here from the colliders' fields and
// transforms: seeded random scenes of boxes, spheres and capsules on three layers, some under
// moving parents, changed between steps in every way game code can change them. Whatever the
// world skips as unchanged must still come out as the reference says, step by step.
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <nlohmann/json.hpp>

#include "ContactBook.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

using namespace ec;

using physicstest::ContactBook;
using physicstest::PairOf;
using physicstest::Pairs;

struct Scenario {
    const char* name;
    unsigned seed;
    int objects;
    int steps;
    int changesPerStep;
    float spread;  // objects are placed within this distance of the origin
    // Now and then an object is sent to a place that is not a number (a division by zero in
    // game code), to be brought back by a later jump.
    bool strays = false;
    // Some boxes are bars as long as the scene along z, which reach changed entries far ahead
    // of their own low end.
    bool bars = false;
    // The shape fields are written in every way they can be: by setter, by content fields, by
    // reflection's copy, or while the collider is out of the world.
    bool everyWay = false;
};

constexpr int kCarriers = 6;

class PhysicsBruteForce : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        layers.matrix.names = {"Default", "Scenery", "Segment"};
        // Scenery meets neither scenery nor segments; the default layer meets everything.
        layers.matrix.meets = {0b111u, 0b001u, 0b101u};
    }

    // Outlive the engine, whose shutdown still reports the last exits.
    CollisionLayers layers;
    Pairs book;
    int errors = 0;
    Engine engine;
};

TEST_P(PhysicsBruteForce, EventsMatchAllPairsStepByStep) {
    const Scenario& s = GetParam();
    std::mt19937 rng(s.seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f), pos(-s.spread, s.spread);
    auto chance = [&](float p) { return unit(rng) < p; };
    const char* layerNames[] = {"", "Scenery", "Segment"};
    PhysicsWorld& physics = *engine.GetSubsystem<PhysicsWorld>();

    std::vector<GameObject*> objects;
    std::vector<Collider*> colliders;
    auto addCollider = [&](GameObject& go) {
        Collider* c = nullptr;
        switch (rng() % 3) {
            case 0: {
                auto* box = go.AddComponent<BoxCollider>();
                glm::vec3 size{0.4f + unit(rng), 0.4f + unit(rng), 0.4f + unit(rng)};
                if (s.bars && chance(0.3f)) size.z = s.spread * (0.5f + unit(rng));
                box->SetSize(size);
                c = box;
                break;
            }
            case 1: {
                auto* ball = go.AddComponent<SphereCollider>();
                ball->SetRadius(0.2f + 0.5f * unit(rng));
                c = ball;
                break;
            }
            default: {
                auto* capsule = go.AddComponent<CapsuleCollider>();
                capsule->SetRadius(0.15f + 0.3f * unit(rng));
                capsule->SetHeight(0.5f + 2.f * unit(rng));
                capsule->SetDirection(static_cast<int>(rng() % 3));
                c = capsule;
                break;
            }
        }
        c->SetTrigger(chance(0.6f));
        if (chance(0.3f)) c->SetCenter({pos(rng) * 0.2f, 0.f, pos(rng) * 0.2f});
        c->layer = CollisionLayer{layerNames[rng() % 3], &layers};
        c->SetEnabled(false);  // the layer is taken when the collider joins
        c->SetEnabled(true);
        colliders.push_back(c);
    };
    for (int i = 0; i < s.objects; ++i) {
        GameObject* go = engine.world().CreateGameObject("Thing" + std::to_string(i));
        // The first few carry others (some with no collider of their own): a third of the rest
        // start under one of them.
        if (i >= kCarriers && chance(0.3f))
            go->transform().SetParent(&objects[rng() % kCarriers]->transform());
        go->transform().SetPosition({pos(rng), pos(rng) * 0.3f, pos(rng)});
        if (chance(0.3f)) go->transform().SetLocalEulerAngles({0.f, 360.f * unit(rng), 0.f});
        auto* listener = go->AddComponent<ContactBook>();
        listener->book = &book;
        listener->errors = &errors;
        const int count = i % 7 == 0 ? 0 : (i % 5 == 0 ? 2 : 1);
        for (int k = 0; k < count; ++k) addCollider(*go);
        objects.push_back(go);
    }

    // Colliders of each kind off the world, to write through and copy or read back from.
    GameObject* donors = engine.world().CreateGameObject("Donors");
    donors->SetActive(false);
    Collider* donorOf[3] = {donors->AddComponent<BoxCollider>(),
                            donors->AddComponent<SphereCollider>(),
                            donors->AddComponent<CapsuleCollider>()};
    auto donorFor = [&](const Collider& c) {
        switch (c.kind()) {
            case physics::ShapeKind::Box:
                return donorOf[0];
            case physics::ShapeKind::Sphere:
                return donorOf[1];
            default:
                return donorOf[2];
        }
    };
    ContentErrors contentErrors;
    auto write = [&](Collider& c, const std::function<void(Collider&)>& apply) {
        if (!s.everyWay) return apply(c);
        CloneContext clone;
        switch (rng() % 4) {
            case 0:
                apply(c);
                break;
            case 1: {  // as content: the fields written out of a copy, then read in
                Collider& donor = *donorFor(c);
                CopyFields(*c.typeInfo(), donor, c, clone);
                apply(donor);
                nlohmann::json fields;
                WriteContext out;
                WriteFields(*donor.typeInfo(), donor, fields, out);
                fields.erase("layer");
                ReadContext in;
                in.errors = &contentErrors;
                ReadFields(*c.typeInfo(), c, fields, in);
                break;
            }
            case 2: {  // copied over from a collider holding the new values
                Collider& donor = *donorFor(c);
                CopyFields(*c.typeInfo(), donor, c, clone);
                apply(donor);
                CopyFields(*c.typeInfo(), c, donor, clone);
                break;
            }
            default:  // written while out of the world
                if (c.enabled()) {
                    c.SetEnabled(false);
                    apply(c);
                    c.SetEnabled(true);
                } else {
                    apply(c);
                }
                break;
        }
    };

    auto counts = [](const Collider& c) {
        return c.enabled() && c.gameObject().activeInHierarchy();
    };
    // Worked out here from the local values up the chain, never through the transforms' own
    // matrices: reading those would leave them worked out, and the world must not rely on
    // anyone else doing that.
    auto worldMatrix = [](const Transform& t) {
        glm::mat4 m(1.f);
        for (const Transform* at = &t; at; at = at->parent())
            m = glm::translate(glm::mat4(1.f), at->localPosition()) *
                glm::mat4_cast(at->localRotation()) * glm::scale(glm::mat4(1.f), at->localScale()) *
                m;
        return m;
    };
    auto shapeOf = [&](const Collider& c) {
        const glm::mat4 m = worldMatrix(c.transform());
        if (auto* box = dynamic_cast<const BoxCollider*>(&c))
            return physics::MakeBox(m, c.center, box->size);
        if (auto* ball = dynamic_cast<const SphereCollider*>(&c))
            return physics::MakeSphere(m, c.center, ball->radius);
        const auto& capsule = dynamic_cast<const CapsuleCollider&>(c);
        return physics::MakeCapsule(m, c.center, capsule.radius, capsule.height, capsule.direction);
    };
    auto bruteForce = [&] {
        Pairs out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                const Collider& a = *colliders[i];
                const Collider& b = *colliders[j];
                if (!counts(a) || !counts(b) || &a.gameObject() == &b.gameObject() ||
                    !(a.isTrigger || b.isTrigger))
                    continue;
                uint32_t bitA, meetsA, bitB, meetsB;
                a.layer.Resolve(bitA, meetsA);
                b.layer.Resolve(bitB, meetsB);
                if (!(meetsA & bitB) || !(meetsB & bitA)) continue;
                const physics::WorldShape sa = shapeOf(a), sb = shapeOf(b);
                // Either way round (the world asks in its own order).
                EXPECT_EQ(physics::Overlap(sa, sb), physics::Overlap(sb, sa));
                if (physics::Overlap(sa, sb)) out.insert(PairOf(a.gameObject(), b.gameObject()));
            }
        return out;
    };

    size_t most = 0, changedSteps = 0;
    for (int step = 0; step < s.steps; ++step) {
        // Most steps change a few things, some none at all (everything must then stand).
        const int changes = step % 5 == 4 ? 0 : 1 + static_cast<int>(rng() % s.changesPerStep);
        for (int k = 0; k < changes; ++k) {
            GameObject& go = *objects[rng() % objects.size()];
            Transform& t = go.transform();
            Collider* c = colliders[rng() % colliders.size()];
            if (s.strays && chance(0.1f)) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                t.SetLocalPosition({t.localPosition().x, t.localPosition().y, nan});
                continue;
            }
            switch (rng() % 12) {
                case 0:  // a small move, as a runner or an egg makes
                    t.SetLocalPosition(t.localPosition() + glm::vec3(0.f, 0.f, 0.3f * pos(rng)));
                    break;
                case 1:  // a jump across the scene
                    t.SetPosition({pos(rng), pos(rng) * 0.3f, pos(rng)});
                    break;
                case 2:
                    t.SetLocalEulerAngles({90.f * unit(rng), 360.f * unit(rng), 0.f});
                    break;
                case 3:
                    t.SetLocalScale({0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)});
                    break;
                case 4: {  // a new carrier, or none, keeping the world pose or not
                    if (t.childCount() > 0) break;
                    GameObject& other = *objects[rng() % kCarriers];
                    t.SetParent(chance(0.3f) ? nullptr : &other.transform(), chance(0.5f));
                    break;
                }
                case 5:  // switched off now and then, back on more often
                    go.SetActive(!go.activeSelf() || chance(0.4f));
                    break;
                case 6:
                    c->SetEnabled(!c->enabled() || chance(0.4f));
                    break;
                case 7:
                    write(*c, [](Collider& w) { w.SetTrigger(!w.isTrigger); });
                    break;
                case 8:  // resized in place, the transform untouched
                    write(*c, [&](Collider& w) {
                        if (auto* box = dynamic_cast<BoxCollider*>(&w))
                            box->SetSize(
                                {0.4f + 2.f * unit(rng), 0.4f + unit(rng), 0.4f + unit(rng)});
                        if (auto* ball = dynamic_cast<SphereCollider*>(&w))
                            ball->SetRadius(0.2f + unit(rng));
                        if (auto* capsule = dynamic_cast<CapsuleCollider*>(&w)) {
                            capsule->SetRadius(0.15f + 0.4f * unit(rng));
                            capsule->SetHeight(0.5f + 2.f * unit(rng));
                            capsule->SetDirection(static_cast<int>(rng() % 3));
                        }
                    });
                    break;
                case 9:
                    write(*c, [&](Collider& w) {
                        w.SetCenter({pos(rng) * 0.3f, 0.f, pos(rng) * 0.3f});
                    });
                    break;
                default:  // a parent moved: its children go with it
                    if (t.parent())
                        t.parent()->SetLocalPosition(t.parent()->localPosition() +
                                                     glm::vec3(0.3f * pos(rng), 0.f, 0.f));
                    else
                        t.SetLocalPosition(t.localPosition() + glm::vec3(0.3f * pos(rng), 0, 0));
                    break;
            }
        }
        if (changes > 0) ++changedSteps;
        physics.UpdateTriggers();
        ASSERT_EQ(errors, 0) << "step " << step;
        ASSERT_TRUE(contentErrors.empty()) << contentErrors.front().reason;
        ASSERT_EQ(book, bruteForce()) << "step " << step;
        most = std::max(most, book.size());
    }
    // Crowded enough that the contacts decide something.
    EXPECT_GT(most, static_cast<size_t>(s.objects / 4));
    EXPECT_GT(changedSteps, static_cast<size_t>(s.steps / 2));
}

INSTANTIATE_TEST_SUITE_P(Scenes, PhysicsBruteForce,
                         ::testing::Values(Scenario{"Crowded", 11, 40, 400, 4, 1.5f},
                                           Scenario{"Sparse", 12, 80, 300, 6, 4.f},
                                           Scenario{"Busy", 13, 60, 300, 20, 2.5f},
                                           Scenario{"Everything", 14, 50, 200, 150, 2.f},
                                           Scenario{"Strays", 15, 50, 300, 6, 2.f, true},
                                           Scenario{"Bars", 16, 80, 300, 4, 5.f, false, true},
                                           // Mostly standing still, a few things moving.
                                           Scenario{"StillField", 17, 200, 200, 2, 7.f},
                                           // Standing colliders rewritten by every way there is.
                                           Scenario{"WrittenEveryWay", 18, 120, 300, 6, 4.f, false,
                                                    false, true}),
                         [](const auto& scene) { return std::string(scene.param.name); });

}  // namespace
