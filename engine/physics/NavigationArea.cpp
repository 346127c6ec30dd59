/*
 * Turns a flat walkable area into world-space corners and finds its nearest point to a query: on
 * the face if the point projects inside, otherwise on the outline. Corners are rebuilt from the
 * transform on each call, so nothing needs refreshing when the object moves.
 */
#include "engine/physics/NavigationArea.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(NavigationArea, "NavigationArea") {
    type.Field("center", &NavigationArea::center);
    type.Field("size", &NavigationArea::size);
    type.Field("vertices", &NavigationArea::vertices);
    type.Field("areaMask", &NavigationArea::areaMask);
}

std::vector<glm::vec3> NavigationArea::WorldPolygon() const {
    std::vector<glm::vec2> local = vertices;
    // Fewer than three vertices make no polygon, so the rectangle stands in; ClosestPoint relies
    // on this when it reads poly[0] to poly[2].
    if (local.size() < 3) {
        const glm::vec2 h = size * 0.5f;
        local = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    }
    const glm::mat4& m = transform().localToWorldMatrix();
    std::vector<glm::vec3> out;
    out.reserve(local.size());
    for (const glm::vec2& v : local)
        out.emplace_back(m * glm::vec4(center.x + v.x, center.y, center.z + v.y, 1.f));
    return out;
}

glm::vec3 NavigationArea::ClosestPoint(const glm::vec3& point) const {
    const std::vector<glm::vec3> poly = WorldPolygon();
    const size_t n = poly.size();
    glm::vec3 normal = glm::cross(poly[1] - poly[0], poly[2] - poly[0]);
    const float len = glm::length(normal);
    // Three corners in a line, or a zero size, give no normal and so no plane to project onto; the
    // edge search below still works.
    if (len > 0.f) {
        normal /= len;
        const glm::vec3 projected = point - normal * glm::dot(point - poly[0], normal);
        // Inside a convex polygon the point is on the same side of every edge.
        bool positive = false, negative = false;
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3& a = poly[i];
            const glm::vec3& b = poly[(i + 1) % n];
            const float side = glm::dot(glm::cross(b - a, projected - a), normal);
            // A zero side sets neither flag, so a point on an edge counts as inside, and either
            // winding order works.
            positive |= side > 0.f;
            negative |= side < 0.f;
        }
        if (!(positive && negative)) return projected;
    }
    glm::vec3 best = poly[0];
    float bestDist = std::numeric_limits<float>::infinity();
    // The modulo closes the outline: with four corners the last edge runs from 3 back to 0.
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 q = physics::ClosestPointOnSegment(point, poly[i], poly[(i + 1) % n]);
        const glm::vec3 d = q - point;
        if (const float d2 = glm::dot(d, d); d2 < bestDist) {
            bestDist = d2;
            best = q;
        }
    }
    return best;
}

void NavigationArea::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Register(*this);
}

void NavigationArea::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace ec
