/*
 * Forwards walkable-point sampling to the current physics world and reports false, leaving the hit
 * alone, when no world exists.
 */
#include "engine/physics/Navigation.h"

#include "engine/physics/PhysicsWorld.h"

namespace ec {

bool Navigation::SamplePosition(const glm::vec3& point, float maxDistance, int areaMask,
                                NavigationHit& hit) {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->SamplePosition(point, maxDistance, areaMask, hit);
}

}  // namespace ec
