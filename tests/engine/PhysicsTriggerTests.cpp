#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace ec;

// Records every trigger event its object receives; an optional hook runs inside the handler.
class TriggerLog : public Component {
public:
    struct Entry {
        bool enter;
        int32_t otherId;
        std::string otherName;
    };
    std::vector<Entry> entries;
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        entries.push_back({true, other.GetInstanceID(), other.gameObject().name()});
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        entries.push_back({false, other.GetInstanceID(), other.gameObject().name()});
    }
    int enters() const { return Count(true); }
    int exits() const { return Count(false); }
    int Count(bool enter) const {
        int n = 0;
        for (auto& e : entries) n += e.enter == enter;
        return n;
    }
};

// A second listener on the same object: every component of the object hears the events.
class SecondListener : public Component {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

class PhysicsTriggers : public ::testing::Test {
protected:
    Engine engine;

    GameObject* Object(const std::string& name, glm::vec3 pos) {
        GameObject* go = engine.world().CreateGameObject(name);
        go->transform().SetPosition(pos);
        return go;
    }
    template <class C>
    C* WithCollider(GameObject* go, bool trigger) {
        C* c = go->AddComponent<C>();
        c->SetTrigger(trigger);
        return c;
    }
    GameObject* TriggerBox(const std::string& name, glm::vec3 pos,
                           glm::vec3 size = glm::vec3(1.f)) {
        GameObject* go = Object(name, pos);
        WithCollider<BoxCollider>(go, true)->SetSize(size);
        go->AddComponent<TriggerLog>();
        return go;
    }
    GameObject* Ball(const std::string& name, glm::vec3 pos, float radius = 0.5f) {
        GameObject* go = Object(name, pos);
        WithCollider<SphereCollider>(go, false)->SetRadius(radius);
        go->AddComponent<TriggerLog>();
        return go;
    }
    static TriggerLog& Log(GameObject* go) { return *go->GetComponent<TriggerLog>(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.f / 60.f);
    }
};

TEST_F(PhysicsTriggers, SphereMovedThroughBoxReportsOneEnterAndOneExit) {
    GameObject* box = TriggerBox("Gate", {0, 0, 0});
    auto* extra = box->AddComponent<SecondListener>();
    GameObject* ball = Ball("Egg", {0, 0, -5});
    const int32_t boxColliderId = box->GetComponent<Collider>()->GetInstanceID();
    const int32_t ballColliderId = ball->GetComponent<Collider>()->GetInstanceID();

    int enterFrame = -1, exitFrame = -1;
    for (int frame = 0; frame <= 40; ++frame) {
        ball->transform().SetPosition({0, 0, -5.f + 0.25f * frame});
        Step();
        if (enterFrame < 0 && Log(box).enters() == 1) enterFrame = frame;
        if (exitFrame < 0 && Log(box).exits() == 1) exitFrame = frame;
    }
    ASSERT_EQ(Log(box).entries.size(), 2u);
    ASSERT_EQ(Log(ball).entries.size(), 2u);
    EXPECT_EQ(extra->enters, 1);
    EXPECT_EQ(extra->exits, 1);
    // Touching counts: the sphere's surface reaches the box face at z = -1 (frame 16) and leaves
    // it after z = 1 (frame 24 touches, frame 25 is clear).
    EXPECT_EQ(enterFrame, 16);
    EXPECT_EQ(exitFrame, 25);
    EXPECT_TRUE(Log(box).entries[0].enter);
    EXPECT_FALSE(Log(box).entries[1].enter);
    // Each side is told about the other's collider, by a stable identifier.
    for (auto& e : Log(box).entries) EXPECT_EQ(e.otherId, ballColliderId);
    for (auto& e : Log(ball).entries) EXPECT_EQ(e.otherId, boxColliderId);
}

TEST_F(PhysicsTriggers, OnlyPairsWithATriggerOnDifferentObjectsCount) {
    GameObject* a = Ball("A", {0, 0, 0});
    GameObject* b = Ball("B", {0.5f, 0, 0});  // two solid spheres: not a trigger contact
    WithCollider<BoxCollider>(a, true);       // a trigger on A itself never pairs with A
    Step(2);
    EXPECT_EQ(Log(b).enters(), 1);  // ...but does with B
    EXPECT_EQ(Log(a).enters(), 1);
    b->GetComponent<SphereCollider>()->SetTrigger(false);
    a->GetComponent<BoxCollider>()->SetTrigger(false);  // now nothing is a trigger
    Step();
    EXPECT_EQ(Log(a).exits(), 1);
    EXPECT_EQ(Log(b).exits(), 1);
    EXPECT_EQ(engine.GetSubsystem<PhysicsWorld>()->contactCount(), 0u);
}

TEST_F(PhysicsTriggers, DisablingGivesExitAndReenablingAFreshEnter) {
    GameObject* box = TriggerBox("Gate", {0, 0, 0});
    GameObject* ball = Ball("Egg", {0, 0, 0.5f});
    auto* collider = ball->GetComponent<SphereCollider>();
    Step();
    ASSERT_EQ(Log(box).enters(), 1);

    collider->SetEnabled(false);  // reported at once, to both sides
    EXPECT_EQ(Log(box).exits(), 1);
    EXPECT_EQ(Log(ball).exits(), 1);
    Step(3);
    EXPECT_EQ(Log(box).entries.size(), 2u);

    collider->SetEnabled(true);
    Step();
    EXPECT_EQ(Log(box).enters(), 2);
    EXPECT_EQ(Log(ball).enters(), 2);
    Step(3);
    EXPECT_EQ(Log(box).entries.size(), 3u);
}

TEST_F(PhysicsTriggers, DeactivationWhileOverlappingGivesExit) {
    GameObject* box = TriggerBox("Gate", {0, 0, 0});
    GameObject* parent = Object("Train", {0, 0, 0});
    GameObject* ball = Ball("Egg", {0, 0, 0.5f});
    ball->transform().SetParent(&parent->transform());
    Step();
    ASSERT_EQ(Log(box).enters(), 1);

    parent->SetActive(false);  // the child's collider goes with its parent
    EXPECT_EQ(Log(box).exits(), 1);
    EXPECT_EQ(Log(ball).exits(), 1);
    Step();
    parent->SetActive(true);
    Step();
    EXPECT_EQ(Log(box).enters(), 2);
    EXPECT_EQ(Log(ball).enters(), 2);
}

TEST_F(PhysicsTriggers, DestroyedObjectGetsItsExitBeforeItGoes) {
    GameObject* box = TriggerBox("Gate", {0, 0, 0});
    GameObject* ball = Ball("Egg", {0, 0, 0.5f});
    Step();
    ec::Destroy(ball);
    Step();  // the destroy happens at the end of this frame
    EXPECT_EQ(Log(box).exits(), 1);
    EXPECT_EQ(engine.GetSubsystem<PhysicsWorld>()->contactCount(), 0u);
    Step();
    EXPECT_EQ(Log(box).entries.size(), 2u);
}

TEST_F(PhysicsTriggers, SeveralShapesOfOneObjectMakeOneContact) {
    GameObject* box = TriggerBox("Gate", {0, 0, 0}, {4, 1, 1});
    GameObject* runner = Object("Runner", {-1, 0, 0});
    auto* left = WithCollider<SphereCollider>(runner, false);
    auto* right = WithCollider<BoxCollider>(runner, false);
    right->SetCenter({2, 0, 0});
    runner->AddComponent<TriggerLog>();
    Step();
    EXPECT_EQ(Log(box).enters(), 1);
    EXPECT_EQ(Log(runner).enters(), 1);
    EXPECT_EQ(Log(box).entries[0].otherId, left->GetInstanceID());  // the first shape found

    // The shape that started the contact moving off while the other still overlaps: no events.
    left->SetCenter({-5, 0, 0});
    Step();
    EXPECT_EQ(Log(box).entries.size(), 1u);
    left->SetCenter({0, 0, 0});
    Step();
    EXPECT_EQ(Log(box).entries.size(), 1u);

    // Losing the shape that started the contact hands it to the other one: no events.
    left->SetEnabled(false);
    Step();
    EXPECT_EQ(Log(box).entries.size(), 1u);

    // Moving so that only the remaining shape's overlap ends finishes the contact once.
    runner->transform().SetPosition({-5, 0, 0});
    Step();
    EXPECT_EQ(Log(box).exits(), 1);
    EXPECT_EQ(Log(box).entries.back().otherId, right->GetInstanceID());
    EXPECT_EQ(Log(runner).exits(), 1);
}

TEST_F(PhysicsTriggers, CapsuleResizedAtRunTimeStartsAndEndsContact) {
    // The flame: a capsule along z, grown by the dragon's level, and scaled with its object.
    GameObject* flame = Object("Flame", {0, 1, 0});
    auto* capsule = WithCollider<CapsuleCollider>(flame, true);
    capsule->SetDirection(2);
    capsule->SetRadius(0.15f);
    capsule->SetHeight(4.f);
    flame->AddComponent<TriggerLog>();
    GameObject* tree =
        TriggerBox("Tree", {0.5f, 1, 1}, {0.5f, 0.5f, 0.5f});  // near face at x = 0.25
    Step();
    EXPECT_EQ(Log(tree).enters(), 0);

    capsule->SetRadius(0.3f);
    Step();
    EXPECT_EQ(Log(tree).enters(), 1);
    EXPECT_EQ(Log(flame).enters(), 1);

    capsule->SetRadius(0.15f);
    Step();
    EXPECT_EQ(Log(tree).exits(), 1);

    flame->transform().SetLocalScale(glm::vec3(2.5f));  // radius 0.375 in the world
    Step();
    EXPECT_EQ(Log(tree).enters(), 2);
}

// What a handler does to the first of three eggs entering one gate in the same step. Whatever
// it is, the other eggs' events still arrive and every enter is matched by one exit at most.
struct HandlerAction {
    const char* name;
    std::function<void(GameObject& egg, GameObject& gate)> run;
    bool firstKeepsContact;  // still inside the gate after the action
};
void PrintTo(const HandlerAction& a, std::ostream* os) {
    *os << a.name;
}

class PhysicsTriggerHandlers : public PhysicsTriggers,
                               public ::testing::WithParamInterface<HandlerAction> {};

TEST_P(PhysicsTriggerHandlers, OtherPairsKeepTheirEvents) {
    GameObject* gate = TriggerBox("Gate", {0, 0, 0}, {3, 1, 1});
    GameObject* holder = Object("Holder", {50, 0, 0});
    std::vector<GameObject*> eggs;
    for (int i = 0; i < 3; ++i)
        eggs.push_back(Ball("Egg" + std::to_string(i), {-1.f + i, 0, 0.4f}, 0.3f));
    // A second gate the eggs also touch; a handler taking an egg away must not leave it
    // half-paired.
    TriggerBox("Next", {0, 0, 1.1f}, {3, 1, 1});

    const HandlerAction& action = GetParam();
    GameObject* first = eggs[0];
    const Ref<GameObject> firstAlive(first);  // reads null once destroyed
    bool acted = false;
    Log(gate).onEnter = [&](Collider& other) {
        if (acted || &other.gameObject() != first) return;
        acted = true;
        action.run(*first, *holder);
    };
    Step();
    ASSERT_TRUE(acted);
    EXPECT_EQ(Log(gate).enters(), 3) << action.name;
    Step(2);  // deferred destroys and moves take effect

    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(Log(eggs[i]).enters(), 2) << action.name;  // the gate and the next one
        EXPECT_EQ(Log(eggs[i]).exits(), 0) << action.name;
    }
    // Every enter told to a side is matched by one exit once the overlap is over.
    const int inside = action.firstKeepsContact ? 3 : 2;
    EXPECT_EQ(Log(gate).exits(), 3 - inside) << action.name;
    if (firstAlive) {
        const TriggerLog& log = Log(first);
        EXPECT_EQ(log.enters() - log.exits(), action.firstKeepsContact ? 2 : 0) << action.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PhysicsTriggerHandlers,
    ::testing::Values(
        HandlerAction{"Move",
                      [](GameObject& egg, GameObject&) {
                          egg.transform().SetPosition({0, 0, 40});
                      },
                      false},
        HandlerAction{
            "DisableCollider",
            [](GameObject& egg, GameObject&) { egg.GetComponent<Collider>()->SetEnabled(false); },
            false},
        HandlerAction{"Deactivate", [](GameObject& egg, GameObject&) { egg.SetActive(false); },
                      false},
        HandlerAction{"Destroy", [](GameObject& egg, GameObject&) { ec::Destroy(&egg); }, false},
        HandlerAction{
            "DestroyCollider",
            [](GameObject& egg, GameObject&) { ec::Destroy(egg.GetComponent<Collider>()); }, false},
        HandlerAction{"Reparent",
                      [](GameObject& egg, GameObject& holder) {
                          egg.transform().SetParent(&holder.transform(), false);
                      },
                      false},
        HandlerAction{"ReparentKeepingPlace",
                      [](GameObject& egg, GameObject& holder) {
                          egg.transform().SetParent(&holder.transform());
                      },
                      true}),
    [](const ::testing::TestParamInfo<HandlerAction>& p) { return std::string(p.param.name); });

TEST_F(PhysicsTriggers, DisablingInAHandlerDropsThatColliderPendingEnters) {
    // The egg touches two gates at once; the first gate takes it off (disables its collider).
    GameObject* a = TriggerBox("GateA", {-0.6f, 0, 0});
    GameObject* b = TriggerBox("GateB", {0.6f, 0, 0});
    GameObject* egg = Ball("Egg", {0, 0, 0}, 0.3f);
    auto takeOff = [&](Collider& other) { other.SetEnabled(false); };
    Log(a).onEnter = takeOff;
    Log(b).onEnter = takeOff;
    Step();
    // One gate got the egg and then its exit; the other gate heard nothing.
    EXPECT_EQ(Log(a).enters() + Log(b).enters(), 1);
    EXPECT_EQ(Log(a).exits() + Log(b).exits(), 1);
    EXPECT_EQ(Log(egg).enters(), 1);
    EXPECT_EQ(Log(egg).exits(), 1);
}

TEST_F(PhysicsTriggers, HandlerDestroyingTheGateItselfLosesNoOtherEvents) {
    GameObject* gate = TriggerBox("Gate", {0, 0, 0}, {3, 1, 1});
    std::vector<GameObject*> eggs;
    for (int i = 0; i < 3; ++i)
        eggs.push_back(Ball("Egg" + std::to_string(i), {-1.f + i, 0, 0}, 0.3f));
    Log(gate).onEnter = [&](Collider&) { ec::Destroy(gate); };
    Step();
    for (GameObject* egg : eggs) {
        EXPECT_EQ(Log(egg).enters(), 1);
        EXPECT_EQ(Log(egg).exits(), 1);  // the gate went at the end of the frame
    }
}

}  // namespace

namespace {

// Keeps the set of object pairs that the events say are in contact.
class ContactTracker : public ec::Component {
public:
    std::set<std::pair<int32_t, int32_t>>* contacts = nullptr;
    int* errors = nullptr;
    void OnTriggerEnter(ec::Collider& other) override { Note(other, true); }
    void OnTriggerExit(ec::Collider& other) override { Note(other, false); }

private:
    void Note(ec::Collider& other, bool enter) {
        const int32_t self = gameObject().GetInstanceID();
        const int32_t them = other.gameObject().GetInstanceID();
        if (self > them) return;  // the lower id's side books the pair
        const bool known = contacts->count({self, them}) > 0;
        if (known == enter) ++*errors;  // a second enter, or an exit without an enter
        if (enter)
            contacts->insert({self, them});
        else
            contacts->erase({self, them});
    }
};

TEST(PhysicsTriggerContacts, EventsMatchABruteForceCheckUnderRandomChanges) {
    using namespace ec;
    // Declared before the engine: its shutdown still reports the last exits.
    std::set<std::pair<int32_t, int32_t>> reported;
    int errors = 0;
    Engine engine;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-2.f, 2.f), size(0.2f, 1.5f), angle(0.f, 360.f);
    std::vector<GameObject*> objects;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 24; ++i) {
        GameObject* go = engine.world().CreateGameObject("Thing" + std::to_string(i));
        go->transform().SetPosition({pos(rng), pos(rng), pos(rng)});
        auto* tracker = go->AddComponent<ContactTracker>();
        tracker->contacts = &reported;
        tracker->errors = &errors;
        const int shapes = i % 4 == 0 ? 2 : 1;  // some objects carry two colliders
        for (int s = 0; s < shapes; ++s) {
            Collider* c;
            switch ((i + s) % 3) {
                case 0:
                    c = go->AddComponent<BoxCollider>();
                    break;
                case 1:
                    c = go->AddComponent<SphereCollider>();
                    break;
                default:
                    c = go->AddComponent<CapsuleCollider>();
                    break;
            }
            c->SetTrigger(rng() % 2 == 0);
            c->SetCenter({0.5f * s, 0, 0});
            colliders.push_back(c);
        }
        objects.push_back(go);
    }
    auto bruteForce = [&] {
        std::set<std::pair<int32_t, int32_t>> out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider* a = colliders[i];
                Collider* b = colliders[j];
                if (!a->registered() || !b->registered()) continue;
                if (&a->gameObject() == &b->gameObject() || !(a->isTrigger || b->isTrigger))
                    continue;
                if (!physics::Overlap(a->worldShape(), b->worldShape())) continue;
                const int32_t ia = a->gameObject().GetInstanceID(),
                              ib = b->gameObject().GetInstanceID();
                out.insert({std::min(ia, ib), std::max(ia, ib)});
            }
        return out;
    };
    size_t most = 0;
    for (int step = 0; step < 400; ++step) {
        for (int change = 0; change < 4; ++change) {
            Collider* c = colliders[rng() % colliders.size()];
            GameObject& go = c->gameObject();
            switch (rng() % 8) {
                case 0:
                    go.transform().SetPosition({pos(rng), pos(rng), pos(rng)});
                    break;
                case 1:
                    go.transform().SetEulerAngles({angle(rng), angle(rng), 0});
                    break;
                case 2:
                    go.transform().SetLocalScale({size(rng) * 2, 1, 1});
                    break;
                case 3:
                    if (auto* box = dynamic_cast<BoxCollider*>(c))
                        box->SetSize(glm::vec3(size(rng)));
                    if (auto* ball = dynamic_cast<SphereCollider*>(c)) ball->SetRadius(size(rng));
                    if (auto* capsule = dynamic_cast<CapsuleCollider*>(c))
                        capsule->SetRadius(size(rng) * 0.5f);
                    break;
                case 4:
                    c->SetTrigger(!c->isTrigger);
                    break;
                case 5:
                    c->SetEnabled(!c->enabled());
                    break;
                case 6:
                    c->SetCenter({pos(rng) * 0.3f, 0, pos(rng) * 0.3f});
                    break;
                default:
                    go.SetActive(!go.activeSelf());
                    break;
            }
        }
        engine.Frame(1.f / 60.f);
        ASSERT_EQ(errors, 0) << "step " << step;
        ASSERT_EQ(reported, bruteForce()) << "step " << step;
        most = std::max(most, reported.size());
    }
    EXPECT_GT(most, 15u);  // the scene is crowded enough to mean something
}

}  // namespace
