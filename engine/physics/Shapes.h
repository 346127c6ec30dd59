#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace ec {

// Axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.f};
    glm::vec3 max{0.f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
};

namespace physics {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's volume resolved into world space. Boxes are oriented boxes (centre, unit axes, half
// extents); spheres a centre and radius; capsules a segment p0-p1 swept by a radius.
struct WorldShape {
    // What moving a shape writes and the broadphase reads comes first.
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.f};
    Bounds bounds;
    glm::vec3 axis[3] = {math::kRight, math::kUp, math::kForward};
    glm::vec3 half{0.f};
    glm::vec3 p0{0.f}, p1{0.f};
    float radius = 0.f;
};

// World shapes from local descriptions and the owner's local-to-world matrix. Rotation and scale
// (including non-uniform scale) come from the matrix; radii take the largest scale across them,
// capsule lengths the scale along their axis.
WorldShape MakeBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size);
// The same, with the box's BoxExtent (worked out on the way) given back.
WorldShape MakeBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size,
                   glm::vec3& extent);
// A box made by MakeBox moved to `m`, whose first three columns (rotation and scale) are those of
// the matrix it was made from: the same shape MakeBox(m, center, size) gives, for less work.
void MoveBox(WorldShape& box, const glm::mat4& m, const glm::vec3& center);
// The same with the box's BoxExtent, which moving leaves as it is, given. Inline: the physics
// step runs it for every moving box.
// Four floats worked on at once (GCC/Clang vector extension), for the shape builders below.
typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(glm::vec4) == sizeof(Lanes));
// m * (p, 1) with the operations of glm's product, (m0 x + m1 y) + (m2 z + m3), four lanes at a
// time: the same bits for less work. The first three columns come from `m`, the last apart (the
// step has it at hand when that is all that changed, and reading it back stalls).
inline Lanes PointThrough(const glm::mat4& m, const glm::vec4& translation, const glm::vec3& p) {
    Lanes col[4];
    std::memcpy(col, &m, 3 * sizeof(Lanes));
    std::memcpy(&col[3], &translation, sizeof(Lanes));
    return (col[0] * p.x + col[1] * p.y) + (col[2] * p.z + col[3] * 1.f);
}

inline void MoveBox(WorldShape& box, const glm::mat4& m, const glm::vec4& translation,
                    const glm::vec3& center, const glm::vec3& extent);
inline void MoveBox(WorldShape& box, const glm::mat4& m, const glm::vec3& center,
                    const glm::vec3& extent) {
    MoveBox(box, m, m[3], center, extent);
}
// The same with the matrix's last column given apart (the first three are read from `m`): the
// step has the column at hand when that is all that changed, and reading it back from where it
// was just stored stalls.
inline void MoveBox(WorldShape& box, const glm::mat4& m, const glm::vec4& translation,
                    const glm::vec3& center, const glm::vec3& extent) {
    const Lanes c = PointThrough(m, translation, center);
    // Worked out before anything is stored: the extent may lie where the box is written (as far
    // as the compiler knows), which would make it read everything back.
    const Lanes e = {extent.x, extent.y, extent.z, 0.f};
    const Lanes low = c - e, high = c + e;
    box.center = {c[0], c[1], c[2]};
    box.bounds = {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
}
// A sphere made by MakeSphere moved to `m`, whose first three columns are those of the matrix it
// was made from: the same shape MakeSphere(m, center, radius) gives, for less work.
inline void MoveSphere(WorldShape& sphere, const glm::mat4& m, const glm::vec4& translation,
                       const glm::vec3& center) {
    const Lanes c = PointThrough(m, translation, center);
    sphere.center = {c[0], c[1], c[2]};
    sphere.p0 = sphere.p1 = sphere.center;
    sphere.bounds = {sphere.center - glm::vec3(sphere.radius),
                     sphere.center + glm::vec3(sphere.radius)};
}
inline void MoveSphere(WorldShape& sphere, const glm::mat4& m, const glm::vec3& center) {
    MoveSphere(sphere, m, m[3], center);
}
// Half the size of a box's bounds along each world axis.
glm::vec3 BoxExtent(const WorldShape& box);
WorldShape MakeSphere(const glm::mat4& m, const glm::vec3& center, float radius);
// `direction`: 0 = local x, 1 = local y, 2 = local z. `height` is the full length, caps included.
WorldShape MakeCapsule(const glm::mat4& m, const glm::vec3& center, float radius, float height,
                       int direction);

// Exact overlap test for every pair of kinds; touching counts as overlapping.
bool Overlap(const WorldShape& a, const WorldShape& b);

// Distance along the ray to where it enters the shape, if it does so within maxDistance. A ray
// that starts inside a shape does not hit it. `normal` is the outward surface normal there.
bool RayCast(const WorldShape& s, const Ray& ray, float maxDistance, float& distance,
             glm::vec3& normal);

// Point helpers shared with the rigid-body contacts.
glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
glm::vec3 ClosestPointOnBox(const WorldShape& box, const glm::vec3& p);
bool BoxContains(const WorldShape& box, const glm::vec3& p);
float SegmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                               const glm::vec3& q1);
float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const WorldShape& box);

}  // namespace physics
}  // namespace ec
