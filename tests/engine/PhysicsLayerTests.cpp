/*
 * Checks that collision layers decide which colliders pair, from the JSON that names the layers to
 * the contacts reported for them. One test loads broken content and compares the first error. The
 * rest share a fixture whose objects carry a ContactBook pointed at one common set of object pairs
 * and one error count. They change the world, run Engine::Frame, and then compare that set with
 * pairs written out by hand or found by brute force.
 */
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ContactBook.h"
#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/ContentFixture.h"

namespace {

// Whether two colliders' layers let them pair, as the brute-force references judge it.
bool LayersMeet(const ec::Collider& a, const ec::Collider& b) {
    uint32_t ba, ma, bb, mb;
    a.layer.Resolve(ba, ma);
    b.layer.Resolve(bb, mb);
    // Both directions must agree. A zero on either side keeps the two apart, so the answer is the
    // same whichever collider comes first.
    return (ma & bb) && (mb & ba);
}

using namespace ec;

// Scenery ignores itself and Segment ignores Scenery, while Default meets all three layers. The
// second pair is written against the order of the layer list, and the tests expect it to hold both
// ways round.
const char* kLayers = R"({"kind": "asset", "type": "CollisionLayers", "fields": {"matrix": {
    "layers": ["Default", "Scenery", "Segment"],
    "ignore": [["Scenery", "Scenery"], ["Segment", "Scenery"]]}}})";

// The layer name is pasted in unescaped, so it must hold no quotes. It is not checked here, which
// lets a test pass the misspelt Scenary.
std::string BoxPrefab(const std::string& layer) {
    return R"({"kind": "prefab", "root": {"name": "Item", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "layer": ")" +
           layer + R"("}}]}})";
}

using physicstest::ContactBook;
using physicstest::Pairs;

TEST(PhysicsLayers, ContentMistakesAreReportedWithFileAndPlace) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string file, pointer, reason;  // the first error expected
    };
    const auto layers = [](const std::string& matrix) {
        return R"({"kind": "asset", "type": "CollisionLayers", "fields": {"matrix": )" + matrix +
               "}}";
    };
    // Builds the names L0 to L32, which is 33 and so one over the limit.
    std::string many = R"({"layers": [)";
    for (int i = 0; i < 33; ++i) many += (i ? ", " : "") + ("\"L" + std::to_string(i) + "\"");
    many += "]}";
    // Indexes in the pointers count from zero: in Default, A, A the repeated name is layers/2, and
    // ignore/0/1 is the second name of the first pair.
    const std::vector<Case> cases = {
        {"layer named twice",
         {{"CollisionLayers.json", layers(R"({"layers": ["Default", "A", "A"]})")}},
         "CollisionLayers.json",
         "/fields/matrix/layers/2",
         "layer 'A' is listed twice"},
        {"no layers",
         {{"CollisionLayers.json", layers(R"({"layers": []})")}},
         "CollisionLayers.json",
         "/fields/matrix/layers",
         "expected a list of one or more layer names"},
        {"more than 32",
         {{"CollisionLayers.json", layers(many)}},
         "CollisionLayers.json",
         "/fields/matrix/layers",
         "at most 32 layers, got 33"},
        {"unknown layer in a pair",
         {{"CollisionLayers.json",
           layers(R"({"layers": ["Default", "A"], "ignore": [["A", "B"]]})")}},
         "CollisionLayers.json",
         "/fields/matrix/ignore/0/1",
         "unknown layer 'B' (the layers are Default, A)"},
        {"default layer in a pair",
         {{"CollisionLayers.json",
           layers(R"({"layers": ["Default", "A"], "ignore": [["A", "Default"]]})")}},
         "CollisionLayers.json",
         "/fields/matrix/ignore/0/1",
         "the default layer 'Default' meets every layer"},
        {"a pair that is not one",
         {{"CollisionLayers.json", layers(R"({"layers": ["Default", "A"], "ignore": [["A"]]})")}},
         "CollisionLayers.json",
         "/fields/matrix/ignore/0",
         "expected a pair of layer names"},
        {"collider on an unknown layer",
         {{"CollisionLayers.json", kLayers}, {"prefabs/Item.json", BoxPrefab("Scenary")}},
         "prefabs/Item.json",
         "/root/components/0/fields/layer",
         "unknown collision layer 'Scenary' (the layers are Default, Scenery, Segment)"},
        {"collider on a layer with no layers asset",
         {{"prefabs/Item.json", BoxPrefab("Scenery")}},
         "prefabs/Item.json",
         "/root/components/0/fields/layer",
         "no CollisionLayers asset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, because assets loaded by an earlier one would still be
        // there: the final case expects no CollisionLayers asset at all.
        Engine engine;
        ContentErrors errors;
        EXPECT_FALSE(engine.assets().LoadFiles(c.files, {}, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, c.file);
        EXPECT_EQ(errors[0].pointer, c.pointer);
        EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos) << errors[0].ToString();
    }
}

class PhysicsLayerWorld : public ::testing::Test {
protected:
    // Before the engine: its shutdown still reports the last exits.
    Pairs book;
    // Also ahead of the engine: members are destroyed in reverse order, so the count is still
    // alive when the last events arrive.
    int errors = 0;
    Engine engine;

    void SetUp() override {
        ectest::LoadOrFail(engine, {{"CollisionLayers.json", kLayers},
                                    {"prefabs/Scenery.json", BoxPrefab("Scenery")},
                                    {"prefabs/Segment.json", BoxPrefab("Segment")}});
    }
    const CollisionLayers* table() {
        return engine.assets().Find<CollisionLayers>(CollisionLayers::kAssetName);
    }
    GameObject* Item(const char* prefab, glm::vec3 at) {
        GameObject* go =
            Instantiate(*engine.assets().Find<Prefab>(prefab), at, glm::quat(1, 0, 0, 0));
        Listen(go);
        return go;
    }
    // Sets no layer, so the collider stays on the default one, which meets every layer in the
    // table.
    GameObject* Plain(glm::vec3 at) {
        GameObject* go = engine.world().CreateGameObject("Plain");
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->SetTrigger(true);
        Listen(go);
        return go;
    }
    void Listen(GameObject* go) {
        auto* b = go->AddComponent<ContactBook>();
        b->book = &book;
        b->errors = &errors;
    }
    // Sorting gives one key per pair of objects whichever is named first: ids 7 and 3 come out as
    // (3, 7) both ways. The by-value return type copies the ids out of the references that minmax
    // returns.
    static std::pair<int32_t, int32_t> PairOf(GameObject* a, GameObject* b) {
        return std::minmax(a->GetInstanceID(), b->GetInstanceID());
    }
};

TEST_F(PhysicsLayerWorld, OnlyLayersThatMeetPair) {
    // Four overlapping volumes: two of scenery, a segment and one on the default layer.
    GameObject* tree = Item("Scenery", {0, 0, 0});
    GameObject* bush = Item("Scenery", {0.3f, 0, 0});
    GameObject* segment = Item("Segment", {0, 0, 0.3f});
    GameObject* flame = Plain({0, 0.3f, 0});
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(errors, 0);
    // Four overlapping unit boxes make six pairs. Tree with bush is scenery with itself, and tree
    // and bush with the segment are the other ignored pairing, which leaves the three that include
    // the flame.
    EXPECT_EQ(book, (Pairs{PairOf(tree, flame), PairOf(bush, flame), PairOf(segment, flame)}));
    // Moving the scenery through the others changes nothing about who meets whom.
    for (int i = 0; i < 10; ++i) {
        tree->transform().SetPosition({0.05f * i, 0, 0.1f});
        engine.Frame(1.f / 60.f);
    }
    EXPECT_EQ(book.count(PairOf(tree, bush)), 0u);
    EXPECT_EQ(book.count(PairOf(tree, segment)), 0u);
    EXPECT_EQ(book.count(PairOf(tree, flame)), 1u);
    // Copies made at run time keep their layer.
    GameObject* copy = Instantiate(*tree, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(copy->GetComponent<Collider>()->layer.name, "Scenery");
    EXPECT_EQ(book.count(PairOf(copy, flame)), 1u);
    // The copy overlaps the bush as well, 0.3 apart along x, so only a layer carried over from the
    // tree keeps this pair out.
    EXPECT_EQ(book.count(PairOf(copy, bush)), 0u);
    EXPECT_EQ(errors, 0);
}

TEST_F(PhysicsLayerWorld, ContactPassesOnlyToAColliderWhoseLayerMeets) {
    // The scenery object also carries a default-layer volume; a second scenery object overlaps
    // both, a plain one overlaps only the scenery volume.
    GameObject* item = Item("Scenery", {0, 0, 0});
    // No layer is set on the sphere, so it meets scenery although the box on the same object does
    // not.
    auto* extra = item->AddComponent<SphereCollider>();
    extra->SetTrigger(true);
    extra->SetRadius(0.4f);
    GameObject* plain = Plain({0.8f, 0, 0});
    GameObject* other = Item("Scenery", {-0.3f, 0, 0});
    engine.Frame(1.f / 60.f);
    ASSERT_EQ(book.count(PairOf(item, plain)), 1u);
    // The other scenery meets `item` only through its default-layer sphere.
    EXPECT_EQ(book.count(PairOf(item, other)), 1u);
    // Without the sphere, scenery and scenery do not meet: the contact ends, and does not pass
    // to the scenery box that still overlaps.
    extra->SetEnabled(false);
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(book.count(PairOf(item, other)), 0u);
    // The plain box starts at x = 0.3 and the item's scenery box ends at 0.5, so this contact goes
    // on without the sphere.
    EXPECT_EQ(book.count(PairOf(item, plain)), 1u);
    EXPECT_EQ(errors, 0);
}

TEST_F(PhysicsLayerWorld, EventsMatchABruteForceCheckOfLayersUnderRandomMoves) {
    // The seed is fixed, so a failing step can be reached again by running the test again.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-2.f, 2.f);
    const char* names[] = {"", "Scenery", "Segment"};
    std::vector<Collider*> colliders;
    for (int i = 0; i < 30; ++i) {
        GameObject* go = engine.world().CreateGameObject("Thing" + std::to_string(i));
        go->transform().SetPosition({pos(rng), pos(rng), pos(rng)});
        Listen(go);
        // Every fifth object gets two colliders, 36 in all. Both may touch the same neighbour, yet
        // the book holds that as one pair of objects.
        for (int s = 0; s < (i % 5 == 0 ? 2 : 1); ++s) {
            Collider* c = go->AddComponent<BoxCollider>();
            c->SetTrigger(rng() % 3 != 0);
            c->SetCenter({0.6f * s, 0, 0});
            c->layer = CollisionLayer{names[rng() % 3], table()};
            c->SetEnabled(false);  // the layer is taken when the collider joins
            c->SetEnabled(true);
            colliders.push_back(c);
        }
    }
    // Works out the expected pairs without the world's own pairing: it looks at each two colliders
    // once, and the set folds repeated hits between the same objects into one entry.
    auto bruteForce = [&] {
        Pairs out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider* a = colliders[i];
                Collider* b = colliders[j];
                if (!a->registered() || !b->registered()) continue;
                // Two colliders of one object do not count as a contact, nor do two solids; at
                // least one must be a trigger.
                if (&a->gameObject() == &b->gameObject() || !(a->isTrigger || b->isTrigger) ||
                    !LayersMeet(*a, *b) || !physics::Overlap(a->worldShape(), b->worldShape()))
                    continue;
                out.insert(PairOf(&a->gameObject(), &b->gameObject()));
            }
        return out;
    };
    size_t most = 0;
    for (int step = 0; step < 300; ++step) {
        for (int change = 0; change < 4; ++change) {
            Collider* c = colliders[rng() % colliders.size()];
            switch (rng() % 4) {
                case 0:
                    c->SetEnabled(!c->enabled());
                    break;
                case 1:
                    c->SetTrigger(!c->isTrigger);
                    break;
                default:
                    c->transform().SetPosition({pos(rng), pos(rng), pos(rng)});
                    break;
            }
        }
        engine.Frame(1.f / 60.f);
        ASSERT_EQ(errors, 0) << "step " << step;
        // Stops at the first mismatch, since later steps could inherit the wrong pair and hide
        // where it began.
        ASSERT_EQ(book, bruteForce()) << "step " << step;
        most = std::max(most, book.size());
    }
    EXPECT_GT(most, 10u);  // crowded enough that the layers decide something
}

// On a flame: takes every fifth collider it meets out of the world inside the handler, as
// burning scenery leaves while the contacts of the same step are still being reported.
class Snuffer : public Component {
public:
    int met = 0;
    void OnTriggerEnter(Collider& other) override {
        // Counts before it tests, so the fifth, tenth and fifteenth meetings switch the other
        // collider off, not the first.
        if (++met % 5 == 0) other.SetEnabled(false);
    }
};

TEST_F(PhysicsLayerWorld, EventsMatchABruteForceCheckThroughBurstsOfChangeAndRemoval) {
    // A strip of static scenery with a few wandering people among it (both on the scenery
    // layer), long segment volumes under it, and flames on the default layer sweeping down it.
    // Now and then a stretch of scenery is moved ahead at once, colliders leave in handlers and
    // between steps, objects are destroyed, and fresh ones join.
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> x(-4.f, 4.f), z(0.f, 40.f), unit(0.f, 1.f);
    std::vector<Ref<Collider>> colliders;
    // Held through handles: any of them may be destroyed along the way.
    std::vector<Ref<GameObject>> scenery, people, flames;
    // Every collider made must also go into the list, or the book would hold pairs the brute-force
    // check knows nothing of.
    auto add = [&](const char* prefab, glm::vec3 at) {
        GameObject* go = Item(prefab, at);
        colliders.emplace_back(go->GetComponent<Collider>());
        return go;
    };
    for (int i = 0; i < 120; ++i) scenery.push_back(add("Scenery", {x(rng), 0, z(rng)}));
    for (int i = 0; i < 12; ++i) people.push_back(add("Scenery", {x(rng), 0, z(rng)}));
    // Centres at z = 5, 15, 25 and 35 with length 10 lay the segments end to end from 0 to 40.
    // Their tops are at y = 0, so flames at 0.2 dip into them.
    for (int i = 0; i < 4; ++i) {
        GameObject* segment = add("Segment", {0, -0.5f, 10.f * i + 5.f});
        segment->transform().SetLocalScale({8.f, 1.f, 10.f});
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* flame = Plain({x(rng), 0.2f, z(rng)});
        flame->GetComponent<BoxCollider>()->SetSize({3.f, 1.f, 1.5f});
        flame->AddComponent<Snuffer>();
        colliders.emplace_back(flame->GetComponent<Collider>());
        flames.push_back(flame);
    }
    for (int i = 0; i < 4; ++i) {  // solid default-layer balls the flames can catch
        GameObject* ball = Plain({x(rng), 0, z(rng)});
        ball->GetComponent<BoxCollider>()->SetTrigger(false);
        colliders.emplace_back(ball->GetComponent<Collider>());
    }
    auto bruteForce = [&] {
        Pairs out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider* a = colliders[i].get();
                Collider* b = colliders[j].get();
                if (!a || !b || !a->registered() || !b->registered()) continue;
                if (&a->gameObject() == &b->gameObject() || !(a->isTrigger || b->isTrigger) ||
                    !LayersMeet(*a, *b) || !physics::Overlap(a->worldShape(), b->worldShape()))
                    continue;
                out.insert(PairOf(&a->gameObject(), &b->gameObject()));
            }
        return out;
    };
    // Does nothing for a handle whose object has been destroyed, so the lists can keep their dead
    // entries.
    auto shift = [](const Ref<GameObject>& go, glm::vec3 by) {
        if (go) go->transform().SetPosition(go->transform().position() + by);
    };
    size_t most = 0;
    for (int step = 0; step < 400; ++step) {
        for (const Ref<GameObject>& flame : flames) {
            shift(flame, {0, 0, 0.4f});
            // Wraps the flame round to the start: from 42.1 it goes to -1.9. At 0.4 a step it
            // covers 160 units in 400 steps, more than three laps of 44.
            if (flame && flame->transform().position().z > 42.f) shift(flame, {0, 0, -44.f});
        }
        for (const Ref<GameObject>& person : people)
            shift(person, {0.1f * (unit(rng) - 0.5f), 0, 0.05f});
        if (step % 40 == 39) {
            // A stretch of scenery moves ahead together: far more entries change than the rest.
            for (size_t i = 0; i < scenery.size(); i += 2)
                shift(scenery[i], {0, 0, unit(rng) < 0.5f ? 20.f : -20.f});
        }
        switch (rng() % 6) {
            case 0:
                if (Collider* c = colliders[rng() % colliders.size()].get())
                    c->SetEnabled(!c->enabled());
                break;
            case 1:
                // The first flame is spared because its Snuffer is read after the loop. Destroying
                // through a collider takes the whole object with it.
                if (Collider* c = colliders[rng() % colliders.size()].get())
                    if (&c->gameObject() != flames[0].get()) Destroy(&c->gameObject());
                break;
            case 2:
                scenery.push_back(add("Scenery", {x(rng), 0, z(rng)}));
                break;
            default:
                break;
        }
        engine.Frame(1.f / 60.f);
        ASSERT_EQ(errors, 0) << "step " << step;
        // Colliders switched off inside handlers during this frame count as gone here, so their
        // exits must have reached the book before Frame returned.
        ASSERT_EQ(book, bruteForce()) << "step " << step;
        most = std::max(most, book.size());
    }
    EXPECT_GT(most, 15u);  // crowded enough that the sweep and the layers decide something
    ASSERT_TRUE(flames[0]);
    // More than 20 meetings means at least four colliders were switched off inside the handler.
    EXPECT_GT(flames[0]->GetComponent<Snuffer>()->met, 20);
}

}  // namespace
