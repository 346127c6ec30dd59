#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ec {

class PhysicsWorld;

// A walkable surface for navigation sampling: a flat rectangle of `size` (local x by local z)
// around `center`, or, when `vertices` holds three or more points, the convex polygon through
// those local (x, z) points at the height of `center`. It follows its object's transform.
// `areaMask` says which kinds of area it is (bit flags; queries pass the kinds they accept).
class NavigationArea final : public Component {
public:
    glm::vec3 center{0.f};
    glm::vec2 size{1.f};
    std::vector<glm::vec2> vertices;
    int areaMask = 1;

    // The polygon's corners in world space, in order.
    std::vector<glm::vec3> WorldPolygon() const;
    // The point of this area nearest to `point`.
    glm::vec3 ClosestPoint(const glm::vec3& point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace ec
