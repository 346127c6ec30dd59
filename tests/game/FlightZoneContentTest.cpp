// The shipped flight zone: its five segments join without gaps, every listed item and person is
// there, and a dragon breathing fire down the middle burns scenery for coins while the strip
// recycles under it, water and all.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/core/GMgr.h"
#include "game/pools/GamePool.h"
#include "game/world/EnvironmentController.h"
#include "game/world/Finish.h"
#include "game/world/FinishSegment.h"
#include "game/world/PeopleScript.h"
#include "game/world/SegmentsManager.h"
#include "game/world/WaterPoolMover.h"

namespace {

// Loads the real content folder and runs the flight zone through whole engine frames, so triggers,
// burning and recycling act together as in play. The zone is placed under a hand-made finish, laid
// out with ResetFinishForNewLevel and then OnLevelLoaded, and its lists are checked before
// anything moves. A dragon with a flame attached is then pushed forward at a fixed speed, while
// the test follows the distance of the water from its place in its segment. The counts and coins
// are lower bounds, so content can grow without breaking the test.
constexpr float kDt = 1.f / 60.f;

TEST(FlightZoneContentTest, TheShippedStripJoinsUpAndBurnsForCoinsWhileItRecycles) {
    // The store and its scope come before the engine, so they outlive it: locals are destroyed in
    // reverse order.
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
    ec::ContentErrors errors;
    ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
    // A fixed seed makes the random choices the same on each run.
    ec::Random::InitState(5);
    engine.world().CreateGameObject("Pool")->AddComponent<GamePool>();
    GMgr* gm = engine.world().CreateGameObject("GMgr")->AddComponent<GMgr>();
    gm->SetEnabled(false);

    // A finish holding the zone, set up as a scene would list it.
    ec::GameObject* finishObject = engine.world().CreateGameObject("Finish");
    // Kept inactive until the segment list is filled, so the finish does not wake up with an empty
    // one.
    finishObject->SetActive(false);
    Finish* finish = finishObject->AddComponent<Finish>();
    const auto* prefab = engine.assets().Find<ec::Prefab>("FlightZone");
    ASSERT_NE(prefab, nullptr);
    ec::GameObject* zone = ec::Instantiate(*prefab, &finishObject->transform());
    auto* manager = zone->GetComponent<SegmentsManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->segments.size(), 5u);
    ASSERT_EQ(manager->segmentsLength.size(), 5u);
    for (auto& s : manager->segments) finish->segments.push_back(s);
    finishObject->SetActive(true);
    finish->ResetFinishForNewLevel();
    GMgr::OnLevelLoaded.Raise();

    int items = 0, people = 0;
    for (size_t i = 0; i < manager->segments.size(); ++i) {
        FinishSegment* segment = manager->segments[i].get();
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->segmentsManager.get(), manager);
        if (i + 1 < manager->segments.size()) {
            // A segment must start where the one before it ends, its start plus its listed length;
            // otherwise the strip would show a gap or an overlap.
            EXPECT_FLOAT_EQ(manager->segments[i + 1]->defaultLocalPos.z,
                            segment->defaultLocalPos.z + manager->segmentsLength[i])
                << "segment " << i << " ends where the next begins";
        }
        for (auto& e : segment->envControllers) {
            EXPECT_NE(e.get(), nullptr);
            ++items;
        }
        for (auto& p : segment->people) {
            EXPECT_NE(p.get(), nullptr);
            ++people;
        }
        EXPECT_GT(segment->coinsPerItem, 0);
    }
    EXPECT_GE(items, 20);
    EXPECT_GE(people, 8);

    // The dragon and its flame: a wide trigger ahead of it that sweeps the middle of the zone.
    ec::GameObject* dragon = engine.world().CreateGameObject("Dragon");
    dragon->SetTag("PlayerDragon");
    auto* body = dragon->AddComponent<ec::BoxCollider>();
    body->SetTrigger(true);
    ec::GameObject* flame = engine.world().CreateGameObject("Flame");
    flame->SetTag("Flame");
    flame->transform().SetParent(&dragon->transform(), false);
    auto* fire = flame->AddComponent<ec::BoxCollider>();
    fire->SetTrigger(true);
    // With the centre below, the box spans x -6 to 6 and runs from 2.5 to 5.5 ahead of the dragon.
    // At the dragon's height of 2 it covers y -2 to 4.
    fire->SetSize({12.f, 6.f, 3.f});
    fire->SetCenter({0.f, -1.f, 4.f});
    dragon->transform().SetPosition({0.f, 2.f, -5.f});

    ec::GameObject* water = nullptr;
    for (auto* w : zone->GetComponentsInChildren<WaterPoolMover>(true)) water = &w->gameObject();
    ASSERT_NE(water, nullptr);
    ec::Transform* waterSegment = &water->transform();
    // Climbs to the segment that holds the water. This relies on the water having such an
    // ancestor, as the loop has no other end.
    while (!waterSegment->gameObject().GetComponent<FinishSegment>())
        waterSegment = waterSegment->parent();
    // Measured in the segment's own space, so moving the whole segment ahead does not count as
    // drift.
    const glm::vec3 waterHome = waterSegment->InverseTransformPoint(water->transform().position());

    float farthestDrift = 0.f;
    const float length = 300.f;
    // From z -5 to 300 at 20 units a second is a little over 15 seconds, in steps of a third of a
    // unit.
    while (dragon->transform().position().z < length) {
        dragon->transform().SetPosition(dragon->transform().position() +
                                        glm::vec3(0.f, 0.f, 20.f * kDt));
        engine.Frame(kDt);
        const glm::vec3 local = waterSegment->InverseTransformPoint(water->transform().position());
        farthestDrift = std::max(farthestDrift, glm::length(local - waterHome));
    }
    EXPECT_GE(manager->segmentsPassed, 10) << "the strip kept coming";
    EXPECT_GT(gm->CollectedCurrencyDuringFinish(), 30)
        << "burned scenery paid into the finish tally";
    EXPECT_LE(farthestDrift, 1.f + 1e-3f) << "the water drifts about its place in its segment";
}

}  // namespace
