// The flight zone: segments recycled ahead of the dragon, scenery and people that burn once and
// pay into the finish tally, and people who wander without leaving the zone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/pools/GamePool.h"
#include "game/runner/CoinPopup.h"
#include "game/world/BackpackIcon.h"
#include "game/world/EnvironmentController.h"
#include "game/world/Finish.h"
#include "game/world/FinishPeopleWander.h"
#include "game/world/FinishSegment.h"
#include "game/world/PeopleScript.h"
#include "game/world/Rotate2DToCamera.h"
#include "game/world/SegmentsManager.h"
#include "support/ContentFixture.h"

namespace {

using nlohmann::json;

// Builds a small five-segment finish from JSON text, so that positions, payments and colours are
// known exactly. Most tests call OnTriggerEnter themselves with the flame's or the dragon's
// collider and read the result at once; the long flight moves the dragon and lets engine frames
// fire the triggers. NewLevel has to run first in the zone tests, since it lays out the strip and
// raises the event that starts the count. Burning and resetting are checked as a pair, because a
// recycled segment must come back as if untouched.
constexpr float kDt = 1.f / 64.f;
// The segments start at 0, 10, 22, 32 and 46, and the strip ends at 56. The unequal lengths expose
// a recycle that adds the wrong segment's length.
const float kLengths[] = {10.f, 12.f, 10.f, 14.f, 10.f};
constexpr int kSegments = 5;

// The path from the finish's root, such as Zone/Seg3. The prefab's fields use it to refer to
// objects, so it has to match the names given to the nodes below.
std::string Seg(int i) {
    return "Zone/Seg" + std::to_string(i);
}

// A finish with five segments laid end to end (lengths 10, 12, 10, 14, 10), each with a thin
// trigger across it one unit in and one plain item. Segment 0 pays 3 per item and also holds a
// darkening item and an item that bursts into two pieces; segment 1 holds a person near the edge
// of the zone; segment 2's item belongs to a tree group paying 7.
std::string FinishPrefab() {
    json segments = json::array(), lengths = json::array(), zone = json::array();
    // The running start of the next segment, raised by each length at the end of the loop.
    float z = 0.f;
    for (int i = 0; i < kSegments; ++i) {
        const std::string s = Seg(i);
        // The braces make a one-element array, which segment 0 extends with its two special items.
        json items = {s + "/Item"};
        json people = json::array();
        json children = {
            {{"name", "Item"},
             {"position", {0, 0, 5}},
             {"components",
              {{{"type", "MeshRenderer"}, {"fields", {{"shape", "Box"}, {"material", "Wood"}}}},
               {{"type", "EnvironmentController"}, {"fields", {{"meshRenderer", s + "/Item"}}}}}}}};
        // The trigger is 0.5 deep around z 1, so it runs from 0.75 to 1.25 past the segment's
        // start. The flight test depends on that near face.
        json segmentComponents = {
            {{"type", "BoxCollider"},
             {"fields", {{"isTrigger", true}, {"center", {0, 0, 1}}, {"size", {40, 10, 0.5}}}}}};
        if (i == 0) {
            items.push_back(s + "/Gradient");
            items.push_back(s + "/Burst");
            // Fades to a colour instead of taking the burned material. The last two hex digits are
            // an alpha below full, so the fade of the alpha can be checked too.
            children.push_back(
                {{"name", "Gradient"},
                 {"components",
                  {{{"type", "MeshRenderer"}, {"fields", {{"shape", "Box"}, {"material", "Wood"}}}},
                   {{"type", "EnvironmentController"},
                    {"fields",
                     {{"meshRenderer", s + "/Gradient"},
                      {"useGradient", true},
                      {"hexColor", "#40201080"}}}}}}});
            json pieces = json::array(), rbs = json::array();
            // The two pieces lie at x -0.5 and 0.5, one unit up. They start inactive and
            // kinematic, so they stay put until the burst frees them.
            for (int k = 0; k < 2; ++k) {
                const std::string piece = "Piece" + std::to_string(k);
                rbs.push_back(s + "/Burst/" + piece);
                pieces.push_back(
                    {{"name", piece},
                     {"active", false},
                     {"position", {k - 0.5, 1, 0}},
                     {"components",
                      {{{"type", "Rigidbody"},
                        {"fields", {{"isKinematic", true}, {"useGravity", false}}}}}}});
            }
            // The intact look of the bursting item, hidden when it bursts and shown again by a
            // reset.
            pieces.push_back({{"name", "Whole"}});
            children.push_back({{"name", "Burst"},
                                {"components",
                                 {{{"type", "EnvironmentController"},
                                   {"fields",
                                    {{"isExploding", true},
                                     {"childRbs", rbs},
                                     {"explosion_wholeObject", s + "/Burst/Whole"}}}}}},
                                {"children", pieces}});
        }
        if (i == 1) {
            people.push_back(s + "/Person");
            // At x 10 the person has one unit left before the limit of 11, so its wandering soon
            // meets that limit.
            children.push_back(
                {{"name", "Person"},
                 {"position", {10, 0, 6}},
                 {"components",
                  {{{"type", "MeshRenderer"}, {"fields", {{"shape", "Capsule"}}}},
                   {{"type", "FinishPeopleWander"}},
                   {{"type", "PeopleScript"},
                    {"fields",
                     {{"meshRenderer", s + "/Person"}, {"finishPeopleWander", s + "/Person"}}}}}}});
        }
        // The group pays 7 while its segment pays 1 per item, so the amount paid shows which of
        // the two was used.
        if (i == 2)
            segmentComponents.push_back(
                {{"type", "TreeSegment"}, {"fields", {{"coins", 7}, {"trees", {s + "/Item"}}}}});
        segmentComponents.push_back({{"type", "FinishSegment"},
                                     {"fields",
                                      {{"segmentsManager", "Zone"},
                                       {"envControllers", items},
                                       {"people", people},
                                       {"coinsPerItem", i == 0 ? 3 : 1}}}});
        zone.push_back({{"name", "Seg" + std::to_string(i)},
                        {"position", {0, 0, z}},
                        {"components", segmentComponents},
                        {"children", children}});
        // The same list goes to the finish and to the segments manager, in the order of the
        // lengths.
        segments.push_back(s);
        lengths.push_back(kLengths[i]);
        z += kLengths[i];
    }
    const json prefab = {
        {"kind", "prefab"},
        {"root",
         {{"name", "Finish"},
          {"components", {{{"type", "Finish"}, {"fields", {{"segments", segments}}}}}},
          {"children",
           {{{"name", "Zone"},
             {"components",
              {{{"type", "SegmentsManager"},
                {"fields", {{"segments", segments}, {"segmentsLength", lengths}}}}}},
             {"children", zone}}}}}}};
    return prefab.dump();
}

// Loads the content from strings, builds the pool, the manager and the finish, and keeps plain
// pointers to objects that the engine's world owns. The flame and the dragon are separate objects:
// the flame's collider is passed to handlers by hand, while the dragon's is a trigger that also
// takes part in real frames.
class FlightZoneTest : public ::testing::Test {
protected:
    FlightZoneTest() {
        ectest::LoadOrFail(
            engine,
            {{"materials/Wood.json",
              R"({"kind": "asset", "type": "Material", "fields": {"color": "#AA7744"}})"},
             {"materials/Burned.json",
              R"({"kind": "asset", "type": "Material", "fields": {"color": "#222222"}})"},
             {"Const.json",
              R"({"kind": "asset", "type": "Const", "fields": {"materials": {"burnedMaterial": "Burned"}}})"},
             {"GamePoolTemplates/CoinPopup.json",
              R"({"kind": "prefab", "root": {"name": "CoinPopup",
                 "components": [{"type": "CoinPopup", "fields": {"poolCount": 4}}]}})"},
             {"GamePoolTemplates/FinishFire.json",
              R"({"kind": "prefab", "root": {"name": "FinishFire",
                 "components": [{"type": "DespawnTimePoolableObject", "fields": {"poolCount": 4, "despawnIn": 1.2}}]}})"},
             {"prefabs/Finish.json", FinishPrefab()}});
        // A fixed seed keeps the wandering and the bursts the same on each run.
        ec::Random::InitState(11);
        pool = engine.world().CreateGameObject("Pool")->AddComponent<GamePool>();
        gm = engine.world().CreateGameObject("GMgr")->AddComponent<GMgr>();
        gm->SetEnabled(false);  // no level loads here
        finish =
            ec::Instantiate(*engine.assets().Find<ec::Prefab>("Finish"))->GetComponent<Finish>();
        manager = finish->transform().Find("Zone")->gameObject().GetComponent<SegmentsManager>();
        for (int i = 0; i < kSegments; ++i)
            segment[i] = finish->segments[static_cast<size_t>(i)].get();
        flame = engine.world().CreateGameObject("Flame");
        flame->SetTag("Flame");
        flameCollider = flame->AddComponent<ec::BoxCollider>();
        dragon = engine.world().CreateGameObject("Dragon");
        dragon->SetTag("PlayerDragon");
        dragonCollider = dragon->AddComponent<ec::BoxCollider>();
        dragonCollider->SetTrigger(true);
        // One unit long, so the dragon's front is 0.5 ahead of its position.
        dragonCollider->SetSize({1.f, 1.f, 1.f});
        dragon->transform().SetPosition({0.f, 500.f, 0.f});  // out of every trigger until it flies
    }

    // What a level load does to the flight zone: the finish is laid out afresh, then the event.
    void NewLevel() {
        finish->ResetFinishForNewLevel();
        GMgr::OnLevelLoaded.Raise();
    }
    // Reports the dragon's entry directly, without running a frame, so nothing else moves between
    // two arrivals.
    void Arrive(int i) { segment[i]->OnTriggerEnter(*dragonCollider); }
    // The named child must exist, as the result of Find is used unchecked. The returned pointer is
    // null if the child has no such component.
    EnvironmentController* Item(int i, const std::string& name = "Item") const {
        return segment[i]
            ->transform()
            .Find(name)
            ->gameObject()
            .GetComponent<EnvironmentController>();
    }
    // Lists the active segments by index, not by their place along the strip: after arrival 2,
    // segment 0 comes first in the list though it lies farthest ahead.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 0; i < kSegments; ++i)
            if (segment[i]->gameObject().activeSelf()) out.push_back(i);
        return out;
    }
    float Z(int i) const { return segment[i]->transform().localPosition().z; }
    // Counts the pool's copies that are in use and carry a CoinPopup. Other pooled objects, such
    // as the fire, are left out.
    int CoinsOut() const {
        int n = 0;
        for (const auto& [id, copies] : pool->POOL)
            for (const PoolObject& po : copies)
                if (!po.ready && po.gob && po.gob->GetComponent<CoinPopup>()) ++n;
        return n;
    }

    // Declared ahead of the engine, so they are built before it and destroyed after it.
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
    GamePool* pool = nullptr;
    GMgr* gm = nullptr;
    Finish* finish = nullptr;
    SegmentsManager* manager = nullptr;
    FinishSegment* segment[kSegments] = {};
    ec::GameObject* flame = nullptr;
    ec::BoxCollider* flameCollider = nullptr;
    ec::GameObject* dragon = nullptr;
    ec::BoxCollider* dragonCollider = nullptr;
};

TEST_F(FlightZoneTest, PassedSegmentsMoveAheadOfTheLastAndComeBackRestored) {
    NewLevel();
    // 10 + 12 + 10 + 14 + 10, the place where the first recycled segment will go.
    EXPECT_EQ(manager->nextSpawnZPosition, 56.f) << "the end of the laid-out strip";
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));

    // Each arrival: the segment just left goes, the one three ahead comes; from the second on,
    // the oldest passed segment moves to the front.
    struct Step {
        int arrival;
        std::vector<int> shown;
        // Arrival 1 moves segment 0 to 56 and the next place to 66. Arrival 2 moves segment 1
        // there, and its length of 12 makes the next place 78. Arrival 3 moves segment 2, of
        // length 10, giving 88. Arrival 0 has no passed segment to move.
        float z0, z1, nextSpawn;
    };
    const Step steps[] = {
        {0, {0, 1, 2, 3}, 0.f, 10.f, 56.f},
        {1, {1, 2, 3, 4}, 56.f, 10.f, 66.f},
        {2, {0, 2, 3, 4}, 56.f, 66.f, 78.f},
        {3, {0, 1, 3, 4}, 56.f, 66.f, 88.f},
    };
    Item(4)->OnTriggerEnter(*flameCollider);  // burned before it is shown again
    for (const Step& s : steps) {
        SCOPED_TRACE(s.arrival);
        Arrive(s.arrival);
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(Z(0), s.z0);
        EXPECT_EQ(Z(1), s.z1);
        EXPECT_EQ(manager->nextSpawnZPosition, s.nextSpawn);
        if (s.arrival == 1) {
            EXPECT_FALSE(Item(4)->IsBurned) << "the segment shown is restored";
        }
    }
    EXPECT_EQ(manager->segmentsPassed, 4);

    // An arrival is reported once until the segment is reset, however often the dragon enters.
    Arrive(3);
    // Segment 3 was already reported by the last step of the table, so neither of these entries
    // counts.
    Arrive(3);
    EXPECT_EQ(manager->segmentsPassed, 4);
    // Segment 0 was moved and then restored when it came back: the dragon's next pass counts.
    EXPECT_FALSE(segment[0]->segmentAlreadyTriggered);

    // A new level lays the strip out as it was and starts counting afresh.
    Item(0)->OnTriggerEnter(*flameCollider);
    NewLevel();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < kSegments; ++i) EXPECT_FALSE(segment[i]->segmentAlreadyTriggered);
    EXPECT_EQ(Z(0), 0.f);
    EXPECT_EQ(Z(1), 10.f);
    EXPECT_FALSE(Item(0)->IsBurned);
    EXPECT_EQ(manager->segmentsPassed, 0);
    EXPECT_EQ(manager->nextSpawnZPosition, 56.f);
}

// A long flight through the real triggers: the dragon always flies over shown scenery, and every
// segment start it crosses is one arrival.
TEST_F(FlightZoneTest, ADragonFlyingOnAlwaysFindsTheSegmentUnderItShown) {
    NewLevel();
    // Starts short of the strip, so the first segment is entered through its trigger like the
    // others.
    dragon->transform().SetPosition({0.f, 2.f, -3.f});
    // One frame covers 30/64, about 0.47 units. The dragon and a trigger overlap along 1.5 units,
    // so a step cannot jump over a segment start.
    const float speed = 30.f;
    int crossed = 0;
    float nextStart = 0.f;  // segment starts lie at 0, 10, 22, 32, 46, 56, ... (lengths repeat)
    int nextLength = 0;
    while (dragon->transform().position().z < 300.f) {
        dragon->transform().SetPosition(dragon->transform().position() +
                                        glm::vec3(0.f, 0.f, speed * kDt));
        engine.Frame(kDt);
        // Measured from the finish, to be compared with the segments' local positions.
        const float z = dragon->transform().position().z - finish->transform().position().z;
        // The front is at z + 0.5 and the near face at start + 0.75, so they meet at z = start +
        // 0.25.
        while (z >= nextStart + 0.25f) {  // the dragon's front at the trigger's near face
            ++crossed;
            nextStart += kLengths[nextLength];
            // Wraps round after the fifth length, because the segments are recycled in their
            // original order.
            nextLength = (nextLength + 1) % kSegments;
        }
        bool over = false;
        for (int i = 0; i < kSegments; ++i) {
            const float start = Z(i);
            const float length = kLengths[i];
            // The end is left out, so a point on a joint belongs to the segment that begins there.
            if (z >= start && z < start + length) {
                over = true;
                ASSERT_TRUE(segment[i]->gameObject().activeSelf())
                    << "segment " << i << " at z " << z;
            }
        }
        // Before z 0 the dragon has not reached the strip, and no segment is expected under it.
        if (z >= 0.f) {
            ASSERT_TRUE(over) << "a gap in the strip at z " << z;
        }
    }
    // Five laps of 56 reach 280, and the starts at 280 and 290 follow, so 27 are crossed. The
    // lower bound keeps the equality below from passing on an empty flight.
    EXPECT_GT(crossed, 20);
    EXPECT_EQ(manager->segmentsPassed, crossed);
}

TEST_F(FlightZoneTest, AnItemOrPersonBurnsOnceAndPaysItsSegmentsOrGroupsAmount) {
    NewLevel();
    struct Case {
        const char* what;
        int segment;
        const char* name;
        // Also tells the sources apart: 3 is segment 0's rate, 7 the tree group's and 1 the rate
        // of the other segments.
        int64_t pays;
    };
    const Case cases[] = {
        {"item of a segment paying 3", 0, "Item", 3},
        {"item of a tree group paying 7", 2, "Item", 7},
        {"person of a segment paying 1", 1, "Person", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ec::GameObject& target = segment[c.segment]->transform().Find(c.name)->gameObject();
        const int64_t before = gm->CollectedCurrencyDuringFinish();
        // Compared as a difference, because no frame runs between the cases and earlier pop-ups
        // are still out.
        const int coinsBefore = CoinsOut();
        // A target has either an item or a person component, so the missing one is null and
        // skipped. The casts give both the common base type that the list needs.
        for (ec::Component* handler :
             {static_cast<ec::Component*>(target.GetComponent<EnvironmentController>()),
              static_cast<ec::Component*>(target.GetComponent<PeopleScript>())})
            if (handler) {
                handler->OnTriggerEnter(*dragonCollider);  // not a flame: nothing
                EXPECT_EQ(gm->CollectedCurrencyDuringFinish(), before);
                handler->OnTriggerEnter(*flameCollider);
                // A second touch of the flame must change nothing, which the single payment and
                // the single pop-up below confirm.
                handler->OnTriggerEnter(*flameCollider);
            }
        EXPECT_EQ(gm->CollectedCurrencyDuringFinish(), before + c.pays) << "paid once";
        EXPECT_EQ(CoinsOut(), coinsBefore + 1) << "one coin pop-up";
    }

    // The plain item takes the burned material, the person stops and goes black; a reset
    // gives back both.
    ec::MeshRenderer* item =
        segment[0]->transform().Find("Item")->gameObject().GetComponent<ec::MeshRenderer>();
    EXPECT_EQ(item->sharedMaterial, engine.assets().Find<ec::Material>("Burned"));
    PeopleScript* person =
        segment[1]->transform().Find("Person")->gameObject().GetComponent<PeopleScript>();
    ec::Color tint;
    // GetColor reports whether the property was set; without the assertion the next line could
    // compare a colour that was never written.
    ASSERT_TRUE(person->meshRenderer->propertyBlock().GetColor("_BaseColor", tint));
    EXPECT_EQ(tint.vec(), ec::Color::black().vec());
    EXPECT_TRUE(person->finishPeopleWander->MovementStopped);
    // Reset through the segment, as in a recycle, so this also shows that the segment passes the
    // reset on to its items and people.
    segment[0]->ResetSegmentForMoving();
    segment[1]->ResetSegmentForMoving();
    EXPECT_EQ(item->sharedMaterial, engine.assets().Find<ec::Material>("Wood"));
    ASSERT_TRUE(person->meshRenderer->propertyBlock().GetColor("_BaseColor", tint));
    EXPECT_EQ(tint.vec(), ec::Color::white().vec());
    EXPECT_FALSE(person->finishPeopleWander->MovementStopped);
    const int64_t before = gm->CollectedCurrencyDuringFinish();
    Item(0)->OnTriggerEnter(*flameCollider);
    EXPECT_EQ(gm->CollectedCurrencyDuringFinish(), before + 3) << "burns again after a reset";
}

TEST_F(FlightZoneTest, ADarkeningItemFadesToItsBurnedColourAndABurstingOneThrowsItsPieces) {
    NewLevel();
    EnvironmentController* gradient = Item(0, "Gradient");
    ec::MeshRenderer* renderer = gradient->meshRenderer.get();
    // The resting colour comes from the material, and a reset writes it back. The fade itself
    // starts from white, as the formula below shows.
    EXPECT_EQ(gradient->defaultColor.vec(),
              engine.assets().Find<ec::Material>("Wood")->color.vec());
    gradient->OnTriggerEnter(*flameCollider);
    const ec::Color end{0x40 / 255.f, 0x20 / 255.f, 0x10 / 255.f, 0x80 / 255.f};
    ec::Color c;
    // The fade takes 0.35 s, or 22.4 frames of 1/64 s, so it is complete from frame 23 and the
    // rest check that it holds. After frame 1, k is about 0.045 and red about 0.967, on its way to
    // 0.251.
    for (int frame = 1; frame <= 32; ++frame) {  // half a second
        engine.Frame(kDt);
        ASSERT_TRUE(renderer->propertyBlock().GetColor("_Color", c));
        const float k = std::min(1.f, frame * kDt / 0.35f);
        ASSERT_NEAR(c.r, 1.f + (end.r - 1.f) * k, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(c.a, 1.f + (end.a - 1.f) * k, 1e-4f) << "alpha too";
    }
    // The darkening is written to the renderer's property block, so the shared material stays as
    // it was.
    EXPECT_EQ(renderer->sharedMaterial, engine.assets().Find<ec::Material>("Wood")) << "kept";
    gradient->ResetObject();
    ASSERT_TRUE(renderer->propertyBlock().GetColor("_Color", c));
    EXPECT_EQ(c.vec(), gradient->defaultColor.vec());

    EnvironmentController* burst = Item(0, "Burst");
    // Noted before the burst, since the reset has to put the pieces back at exactly these places.
    std::vector<glm::vec3> rest;
    for (auto& rb : burst->childRbs) rest.push_back(rb->transform().localPosition());
    burst->OnTriggerEnter(*flameCollider);
    EXPECT_FALSE(burst->explosion_wholeObject->activeSelf());
    for (auto& rb : burst->childRbs) {
        EXPECT_TRUE(rb->gameObject().activeSelf());
        // Physics does not move a kinematic body, so the pieces have to be freed before they can
        // fly.
        EXPECT_FALSE(rb->isKinematic);
    }
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_GT(burst->childRbs[0]->transform().localPosition().y, rest[0].y + 0.5f) << "thrown up";
    burst->ResetObject();
    EXPECT_TRUE(burst->explosion_wholeObject->activeSelf());
    for (size_t i = 0; i < burst->childRbs.size(); ++i) {
        ec::Rigidbody* rb = burst->childRbs[i].get();
        EXPECT_FALSE(rb->gameObject().activeSelf());
        EXPECT_TRUE(rb->isKinematic);
        // A speed left over from this burst would carry into the next one once the piece is freed
        // again.
        EXPECT_EQ(rb->velocity, glm::vec3(0.f));
        EXPECT_EQ(rb->transform().localPosition(), rest[i]);
    }
}

// Intact and fully burned items run nothing per frame; each burn after a reset darkens again from
// white.
TEST_F(FlightZoneTest, ItemsRunPerFrameOnlyWhileTheyChangeAndDarkenAgainAfterAReset) {
    NewLevel();
    EnvironmentController* gradient = Item(0, "Gradient");
    ec::MeshRenderer* renderer = gradient->meshRenderer.get();
    for (const char* name : {"Item", "Gradient", "Burst"})
        EXPECT_FALSE(Item(0, name)->enabled()) << name << " is idle while intact";
    // The second round catches progress or flags that the first burn leaves behind, such as a fade
    // that stays finished after the reset.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first burn" : "burn after a reset");
        gradient->OnTriggerEnter(*flameCollider);
        Item(0)->OnTriggerEnter(*flameCollider);
        EXPECT_FALSE(Item(0)->enabled()) << "a swapped material has nothing left to do";
        ec::Color c;
        engine.Frame(kDt);
        ASSERT_TRUE(renderer->propertyBlock().GetColor("_Color", c));
        // One frame is 1/64 of a second out of 0.35, so the fade must restart at its first step in
        // both rounds.
        EXPECT_NEAR(c.r, 1.f + (0x40 / 255.f - 1.f) * (kDt / 0.35f), 1e-4f) << "darkening";
        // With the frame above this makes 33, about 0.52 s, well past the end of the fade.
        for (int frame = 0; frame < 32; ++frame) engine.Frame(kDt);
        ASSERT_TRUE(renderer->propertyBlock().GetColor("_Color", c));
        EXPECT_NEAR(c.r, 0x40 / 255.f, 1e-4f);
        EXPECT_FALSE(gradient->enabled()) << "idle once fully burned";
        segment[0]->ResetSegmentForMoving();
        ASSERT_TRUE(renderer->propertyBlock().GetColor("_Color", c));
        EXPECT_EQ(c.vec(), gradient->defaultColor.vec());
        // One more frame after the reset shows that no leftover fade writes over the restored
        // colour.
        engine.Frame(kDt);
        ASSERT_TRUE(renderer->propertyBlock().GetColor("_Color", c));
        EXPECT_EQ(c.vec(), gradient->defaultColor.vec()) << "a reset item stays intact";
    }
}

TEST_F(FlightZoneTest, PeopleWanderButNeverFartherThanElevenUnitsFromTheCentreLine) {
    NewLevel();
    PeopleScript* person =
        segment[1]->transform().Find("Person")->gameObject().GetComponent<PeopleScript>();
    FinishPeopleWander* wander = person->finishPeopleWander.get();
    const glm::vec3 home = person->transform().position();
    int targets = 0;
    // A new target is recognised by its position differing from the last one seen, so the starting
    // target is not counted.
    glm::vec3 lastTarget = wander->targetPos;
    float farthest = 0.f;
    // Two minutes of play at 64 frames a second, long enough for many targets to be chosen.
    for (int frame = 0; frame < 64 * 120; ++frame) {
        engine.Frame(kDt);
        if (wander->targetPos != lastTarget) {
            ++targets;
            lastTarget = wander->targetPos;
        }
        // The target is checked as well as the person, so a bad choice fails even if the person
        // never gets there.
        ASSERT_LE(std::abs(wander->targetPos.x), 11.f + 1e-4f);
        ASSERT_LE(std::abs(person->transform().position().x), 11.f + 1e-4f);
        // A target also stays within 8 units of the point its search started from.
        ASSERT_LE(glm::length(wander->targetPos - wander->searchStartPos), 8.f + 1e-3f);
        farthest = std::max(farthest, glm::length(person->transform().position() - home));
    }
    EXPECT_GT(targets, 20) << "keeps choosing new places";
    EXPECT_GT(farthest, 3.f) << "and walks to them";
    person->OnTriggerEnter(*flameCollider);
    const glm::vec3 at = person->transform().position();
    // One second, during which a person still walking would have moved.
    for (int i = 0; i < 64; ++i) engine.Frame(kDt);
    EXPECT_EQ(person->transform().position(), at) << "a burned person stops";
}

// Signs and icons turn to show their face along the main camera's view, upright in its frame: the
// sign once when it first shows, the icon whenever it is told.
TEST_F(FlightZoneTest, SignsAndIconsFaceTheMainCamera) {
    ec::GameObject* cameraObject = engine.world().CreateGameObject("Main Camera");
    // Turned about all three axes, so facing the camera also means taking on its roll.
    cameraObject->transform().SetPositionAndRotation({3.f, 9.f, -12.f},
                                                     ec::math::Euler(25.f, -30.f, 10.f));
    // Set before the first frame, because the sign turns once, when it first shows, and needs the
    // camera by then.
    gm->mainCamera = cameraObject->AddComponent<ec::Camera>();
    const glm::vec3 viewForward = cameraObject->transform().forward();
    const glm::vec3 viewUp = cameraObject->transform().up();

    ec::GameObject* sign = engine.world().CreateGameObject("Sign");
    sign->transform().SetPosition({-4.f, 1.f, 20.f});
    sign->AddComponent<Rotate2DToCamera>();
    ec::GameObject* icon = engine.world().CreateGameObject("Icon");
    icon->transform().SetPosition({5.f, 2.f, 8.f});
    auto* backpack = icon->AddComponent<BackpackIcon>();
    engine.Frame(kDt);
    // An unturned icon still looks along +z, so its dot product with the view must equal that of
    // +z itself.
    EXPECT_NEAR(glm::dot(icon->transform().forward(), viewForward),
                glm::dot(glm::vec3(0, 0, 1), viewForward), 1e-5f)
        << "the icon waits to be told";
    backpack->RotateToCamera();
    for (ec::GameObject* go : {sign, icon}) {
        SCOPED_TRACE(go->name());
        // The dot product of two unit vectors is 1 only when they point the same way: sign and
        // icon look along the view, not back towards the camera.
        EXPECT_NEAR(glm::dot(go->transform().forward(), viewForward), 1.f, 1e-4f);
        EXPECT_NEAR(glm::dot(go->transform().up(), viewUp), 1.f, 1e-4f);
    }
    // Once only for the sign: the camera turning later leaves it as it was.
    const glm::quat signTurn = sign->transform().rotation();
    cameraObject->transform().SetRotation(ec::math::Euler(0.f, 90.f, 0.f));
    engine.Frame(kDt);
    // A quaternion and its negative describe the same turn, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(sign->transform().rotation(), signTurn)), 1.f, 1e-5f);
}

}  // namespace
