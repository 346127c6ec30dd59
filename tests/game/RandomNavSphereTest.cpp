// A random walkable point near a position, found through the engine's navigation sampling.

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/NavigationArea.h"
#include "game/persistence/MathUtils.h"

namespace {

// A road two units wide at x = 9..11, z = -20..20, and every draw checked against where the random
// point fell: the answer is the road point nearest to it, and only when that lies within `dist`.
TEST(RandomNavSphereTest, TheNearestWalkablePointToARandomPointWithinReach) {
    ec::Engine engine;
    ec::GameObject* road = engine.world().CreateGameObject("Road");
    road->transform().SetPosition({10.f, 0.f, 0.f});
    auto* area = road->AddComponent<ec::NavigationArea>();
    area->size = {2.f, 40.f};
    area->areaMask = 1;

    const glm::vec3 origin{0.f, 0.5f, 0.f};
    const float dist = 6.f;
    int hits = 0, misses = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        ec::Random::InitState(seed);
        const glm::vec3 target = origin + dist * ec::Random::insideUnitSphere();
        const glm::vec3 nearest{std::clamp(target.x, 9.f, 11.f), 0.f,
                                std::clamp(target.z, -20.f, 20.f)};
        const bool reachable = glm::distance(target, nearest) <= dist;

        ec::Random::InitState(seed);
        const glm::vec3 untouched{-1.f, -1.f, -1.f};
        glm::vec3 point = untouched;
        const bool found = MathUtils::RandomNavSphere(origin, dist, 1, point);
        ASSERT_EQ(found, reachable)
            << "random point " << target.x << ", " << target.y << ", " << target.z;
        if (found) {
            ++hits;
            EXPECT_NEAR(glm::distance(point, nearest), 0.f, 1e-4f);
        } else {
            ++misses;
            EXPECT_EQ(point, untouched) << "no point is made up when nothing is in reach";
        }

        // The same draw with only another kind of area asked for finds nothing.
        ec::Random::InitState(seed);
        EXPECT_FALSE(MathUtils::RandomNavSphere(origin, dist, 2, point));
    }
    EXPECT_GT(hits, 10) << "the road is within reach of part of the ball";
    EXPECT_GT(misses, 10) << "and out of reach of the rest";
}

}  // namespace
