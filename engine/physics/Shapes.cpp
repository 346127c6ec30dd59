/*
 * Turns a collider's matrix and local sizes into a world-space box, sphere or capsule, and answers
 * geometric questions about the result: whether two shapes overlap, where a ray enters one, and
 * which of its points is nearest. The Make functions fold scale into half sizes and radii and fill
 * in the bounds, so the tests afterwards need no matrix. Overlap rejects on those bounds first,
 * puts the pair in a fixed order of kinds, then picks one exact test per combination. Shapes that
 * just touch count as overlapping, while a ray that starts inside a shape does not hit it. The
 * functions keep no state between calls.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace ec {

namespace physics {

glm::vec3 BoxExtent(const WorldShape& s) {
    glm::vec3 extent(0.f);
    for (int i = 0; i < 3; ++i) extent += glm::abs(s.axis[i]) * s.half[i];
    return extent;
}

namespace {

// Compared with lengths in some places and with squared lengths in others. In
// SegmentSegmentDistanceSq it meets squared lengths, so segments up to 0.001 long are treated as
// points there.
constexpr float kEpsilon = 1e-6f;

float MaxOf(float a, float b, float c) {
    return std::max(a, std::max(b, c));
}

// Exact comparison on purpose: the shortcut it guards relies on axis products of exactly one and
// zero, so a box turned by the slightest amount has to take the general test.
bool Unturned(const WorldShape& box) {
    return box.axis[0] == math::kRight && box.axis[1] == math::kUp && box.axis[2] == math::kForward;
}

// BoxBox for two unturned boxes (most trigger volumes: gates, carried eggs), with the centres'
// offset finite. The axis products are then exact ones and zeros, so the same fifteen tests
// reduce to the offset's components against the same sums of half extents, worked out with the
// same operations: the same answer, without the twenty-seven products and the dot products.
bool UnturnedBoxBox(const WorldShape& a, const WorldShape& b, const glm::vec3& d) {
    constexpr float kOn = 1.f + kEpsilon;  // absR on the diagonal
    constexpr float kOff = 0.f + kEpsilon;
    auto absR = [](int i, int j) { return i == j ? kOn : kOff; };
    const float t[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR(i, 0) + b.half[1] * absR(i, 1) + b.half[2] * absR(i, 2);
        // Strictly greater, so boxes whose faces meet exactly are not separated. The epsilon in
        // absR widens the limit a little further.
        if (std::fabs(t[i]) > a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR(0, j) + a.half[1] * absR(1, j) + a.half[2] * absR(2, j);
        if (std::fabs(t[j]) > ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            if (j == i) continue;  // the axis product is zero: never separating
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR(i2, j) + a.half[i2] * absR(i1, j);
            const float rb = b.half[j1] * absR(i, j2) + b.half[j2] * absR(i, j1);
            // What is left of t[i2] * r[i1][j] - t[i1] * r[i2][j] once r is the identity: j equal
            // to i1 keeps the first term, j equal to i2 the second. For i = 0, j = 1 that is the
            // offset along z.
            const float proj = std::fabs(j == i1 ? t[i2] : t[i1]);
            if (proj > ra + rb) return false;
        }
    }
    return true;
}

// True unless some axis separates the boxes. Both must have unit, mutually perpendicular axes, as
// the half sizes are read as lengths along them. The call with the boxes swapped cannot swap back,
// since the centre comparison is strict; boxes with equal centres are tested in the order given.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    {
        // The finite check keeps the shortcut's answer equal to the general one: an infinite
        // offset times a zero axis component gives NaN in the dot products, which the shortcut
        // would never produce.
        const glm::vec3 d = b.center - a.center;
        if (Unturned(a) && Unturned(b) && std::isfinite(d.x) && std::isfinite(d.y) &&
            std::isfinite(d.z))
            return UnturnedBoxBox(a, b, d);
    }
    // The rounding of the test below depends on which box comes first, and near touching the
    // two orders can disagree: the box with the lower centre goes first, so that a pair gets
    // the same answer whichever way round it is asked.
    if (std::tie(b.center.x, b.center.y, b.center.z) < std::tie(a.center.x, a.center.y, a.center.z))
        return BoxBox(b, a);
    // Separating axis test over the 15 candidate axes of two oriented boxes.
    float r[3][3], absR[3][3];
    // r expresses b's axes in a's frame. Parallel edges have a zero cross product, so both sides
    // of the edge test would be rounding noise; the padding in absR keeps that noise from passing
    // for a gap.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;  // guards the near-parallel edge axes
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    // Face normals of a: its own reach is simply its half size, and b's is the sum of its half
    // edges projected onto that normal.
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::fabs(t[i]) > a.half[i] + rb) return false;
    }
    // Face normals of b, with the centre offset carried over from a's frame through r.
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        const float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(proj) > ra + b.half[j]) return false;
    }
    // Cross products of an edge of a with an edge of b. They catch boxes that pass each other edge
    // to edge, which no face normal separates. The axes are not normalised: both sides of the
    // comparison scale by the same length.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            const float proj = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (proj > ra + rb) return false;
        }
    }
    return true;
}

float DistSq(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// Entry distance of a ray into a sphere whose inside does not hold the origin.
bool RaySphere(const Ray& ray, const glm::vec3& c, float radius, float& t) {
    // Solves t² + 2bt + cc = 0, which holds only for a direction of unit length. From (0, 0, -5)
    // along +z at a unit sphere in the origin: b = -5, cc = 24, the discriminant is 1 and t = 4.
    const glm::vec3 m = ray.origin - c;
    const float b = glm::dot(m, ray.direction);
    const float cc = glm::dot(m, m) - radius * radius;
    // cc at or below zero means the origin is inside or on the sphere; a positive b means the ray
    // is heading away from the centre.
    if (cc <= 0.f || b > 0.f) return false;
    const float disc = b * b - cc;
    if (disc < 0.f) return false;
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

WorldShape MakeBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size,
                   glm::vec3& extent) {
    // glm's operations, in its order, four lanes at a time where glm works a lane at a time:
    // the same bits for less work (every box whose matrix turned or scaled is made again).
    Lanes col[3];
    // Copies the first three columns, the matrix's scaled axes; the translation column is used
    // only for the centre.
    std::memcpy(col, &m, sizeof col);
    WorldShape s;
    s.kind = ShapeKind::Box;
    const Lanes c = PointThrough(m, m[3], center);
    s.center = {c[0], c[1], c[2]};
    for (int i = 0; i < 3; ++i) {
        // glm::length: the root of (x x + y y) + z z.
        const Lanes& a = col[i];
        const float len = std::sqrt((a[0] * a[0] + a[1] * a[1]) + a[2] * a[2]);
        // A column scaled to nothing has no direction, so the axis keeps its default rather than
        // being divided by a length near zero. The half size below shrinks with it.
        if (len > kEpsilon) {
            const Lanes unit = a / len;
            s.axis[i] = {unit[0], unit[1], unit[2]};
        }
        // Never negative, whatever the sign of the size: the clamps and comparisons in the tests
        // need that. A size of 2 under a scale of 3 gives a half size of 3.
        s.half[i] = 0.5f * std::fabs(size[i]) * len;
    }
    extent = BoxExtent(s);
    s.bounds = {s.center - extent, s.center + extent};
    return s;
}

WorldShape MakeBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size) {
    glm::vec3 extent;
    return MakeBox(m, center, size, extent);
}

void MoveBox(WorldShape& box, const glm::mat4& m, const glm::vec3& center) {
    // The extent comes from the box as it stands, so its axes and half sizes must already suit the
    // new matrix; a turn or a change of scale calls for MakeBox.
    MoveBox(box, m, center, BoxExtent(box));
}

WorldShape MakeSphere(const glm::mat4& m, const glm::vec3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = glm::vec3(m * glm::vec4(center, 1.f));
    // A sphere stays a sphere under uneven scale and takes the largest one: radius 0.5 under
    // scales 1, 2 and 3 becomes 1.5.
    s.radius = std::fabs(radius) * MaxOf(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                         glm::length(glm::vec3(m[2])));
    s.p0 = s.p1 = s.center;
    s.bounds = {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
    return s;
}

WorldShape MakeCapsule(const glm::mat4& m, const glm::vec3& center, float radius, float height,
                       int direction) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    // An out-of-range direction is pulled to the nearest axis, so it cannot index past the
    // matrix's three axis columns.
    const int d = std::clamp(direction, 0, 2);
    s.center = glm::vec3(m * glm::vec4(center, 1.f));
    const glm::vec3 col(m[d]);
    const float len = glm::length(col);
    const glm::vec3 axis = len > kEpsilon ? col / len : math::kUp;
    // The radius follows the larger scale of the two axes across the capsule; the scale along it
    // affects only the length.
    const float other =
        std::max(glm::length(glm::vec3(m[(d + 1) % 3])), glm::length(glm::vec3(m[(d + 2) % 3])));
    s.radius = std::fabs(radius) * other;
    // The height includes both round ends, so the inner segment is shorter by a radius on each
    // side: height 2 and radius 0.5 leave 0.5 either way. When the height is less than two radii
    // the segment shrinks to a point and the capsule acts as a sphere.
    const float halfLength = std::max(0.f, 0.5f * std::fabs(height) * len - s.radius);
    s.p0 = s.center - axis * halfLength;
    s.p1 = s.center + axis * halfLength;
    // The capsule's direction goes into axis[1] whichever local axis it came from.
    s.axis[1] = axis;
    s.bounds = {glm::min(s.p0, s.p1) - glm::vec3(s.radius),
                glm::max(s.p0, s.p1) + glm::vec3(s.radius)};
    return s;
}

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // len2 is a squared length, hence the squared threshold. A segment this short would make the
    // division below meaningless, and either end will do.
    if (len2 <= kEpsilon * kEpsilon) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

// Clamps the point's coordinates in the box's frame to the half sizes. A point inside comes back
// as itself, up to rounding, so its distance to the box is about zero and Overlap counts it as
// touching.
glm::vec3 ClosestPointOnBox(const WorldShape& box, const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    glm::vec3 q = box.center;
    for (int i = 0; i < 3; ++i)
        q += box.axis[i] * std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
    return q;
}

bool BoxContains(const WorldShape& box, const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(glm::dot(d, box.axis[i])) > box.half[i]) return false;
    return true;
}

// Finds s on the first segment and t on the second, both in 0 to 1, where the two come closest.
// Segments shrunk to points are handled apart, because each would put a near-zero divisor into the
// general formulas.
float SegmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                               const glm::vec3& q1) {
    const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.f, t = 0.f;
    if (a <= kEpsilon && e <= kEpsilon) return glm::dot(r, r);
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments the denominator vanishes and many pairs are equally close, so
            // s starts at 0 and the steps below correct it.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            // Once t is clamped to an end, the old s no longer fits and is worked out again for
            // that end. For (0,0,0)-(1,0,0) against (3,1,0)-(5,1,0), s = 0 gives t = -1.5; t
            // becomes 0, s becomes 1, and the squared distance is 4 + 1 = 5.
            if (t < 0.f) {
                t = 0.f;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1.f) {
                t = 1.f;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    return DistSq(p0 + d1 * s, q0 + d2 * t);
}

float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const WorldShape& box) {
    // In the box's frame the squared distance is a convex, piecewise quadratic function of the
    // segment parameter; its pieces change where the segment crosses a slab boundary. Minimising
    // each piece in closed form gives the exact distance.
    float o[3], d[3];
    const glm::vec3 rel = p0 - box.center, dir = p1 - p0;
    for (int i = 0; i < 3; ++i) {
        o[i] = glm::dot(rel, box.axis[i]);
        d[i] = glm::dot(dir, box.axis[i]);
    }
    // Room for both ends and two crossings on each of three axes.
    float ts[8] = {0.f, 1.f};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        // A segment running along a slab does not cross its faces, and dividing by d[i] would blow
        // up.
        if (std::fabs(d[i]) <= kEpsilon) continue;
        for (float bound : {-box.half[i], box.half[i]}) {
            const float t = (bound - o[i]) / d[i];
            if (t > 0.f && t < 1.f) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight values
        for (int j = i; j > 0 && ts[j - 1] > ts[j]; --j) std::swap(ts[j - 1], ts[j]);
    auto distAt = [&](float t) {
        float sum = 0.f;
        for (int i = 0; i < 3; ++i) {
            const float x = o[i] + d[i] * t;
            const float excess = x - std::clamp(x, -box.half[i], box.half[i]);
            sum += excess * excess;
        }
        return sum;
    };
    float best = std::min(distAt(0.f), distAt(1.f));
    for (int k = 0; k + 1 < n; ++k) {
        const float a = ts[k], b = ts[k + 1];
        if (b - a <= 0.f) continue;
        // No crossing lies inside a piece, so the side of each slab the midpoint is on holds for
        // the whole piece.
        const float mid = 0.5f * (a + b);
        float num = 0.f, den = 0.f;
        for (int i = 0; i < 3; ++i) {
            const float x = o[i] + d[i] * mid;
            float bound;
            if (x < -box.half[i])
                bound = -box.half[i];
            else if (x > box.half[i])
                bound = box.half[i];
            else
                continue;
            // Only axes on which the piece lies outside the box add to the distance. Setting the
            // derivative of their sum to zero gives t = -num / den. With half sizes of 1 and a
            // segment (1,3,0)-(3,1,0), num = -4 and den = 8, so t = 0.5 and the squared distance
            // is 2, against 4 at either end.
            num += d[i] * (o[i] - bound);
            den += d[i] * d[i];
        }
        if (den <= 0.f) continue;  // constant on this piece: the endpoints already cover it
        best = std::min(best, distAt(std::clamp(-num / den, a, b)));
    }
    return best;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (!a.bounds.Intersects(b.bounds)) return false;
    // Leaves only pairs with a's kind no later than b's. The cases below count on the order box,
    // sphere, capsule: the box case handles all three, the sphere case two, the capsule case only
    // its own.
    if (a.kind > b.kind) return Overlap(b, a);
    const float rr = a.radius + b.radius;
    switch (a.kind) {
        case ShapeKind::Box:
            switch (b.kind) {
                case ShapeKind::Box:
                    return BoxBox(a, b);
                case ShapeKind::Sphere:
                    return DistSq(ClosestPointOnBox(a, b.center), b.center) <= b.radius * b.radius;
                case ShapeKind::Capsule:
                    return SegmentBoxDistanceSq(b.p0, b.p1, a) <= b.radius * b.radius;
            }
            break;
        case ShapeKind::Sphere:
            if (b.kind == ShapeKind::Sphere) return DistSq(a.center, b.center) <= rr * rr;
            // A capsule is every point within its radius of its segment, so the sphere's centre
            // against that segment, with the radii added, settles it.
            return DistSq(ClosestPointOnSegment(a.center, b.p0, b.p1), a.center) <= rr * rr;
        case ShapeKind::Capsule:
            return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) <= rr * rr;
    }
    return false;
}

// Distance and normal are written only on a hit. The ray's direction must be of unit length, as
// RaySphere requires.
bool RayCast(const WorldShape& s, const Ray& ray, float maxDistance, float& distance,
             glm::vec3& normal) {
    switch (s.kind) {
        case ShapeKind::Box: {
            // Narrows the stretch of the ray that is between both faces of each slab; the latest
            // entry is the hit and its face gives the normal. From (-5,0,0) along +x at a box with
            // half sizes of 1, x gives 4 to 6, so the distance is 4 and the normal -x.
            float tmin = -std::numeric_limits<float>::infinity();
            float tmax = std::numeric_limits<float>::infinity();
            int hitAxis = -1;
            float hitSign = 1.f;
            const glm::vec3 rel = ray.origin - s.center;
            for (int i = 0; i < 3; ++i) {
                const float o = glm::dot(rel, s.axis[i]);
                const float d = glm::dot(ray.direction, s.axis[i]);
                // Parallel to this pair of faces: the ray stays between them for its whole length
                // or misses the box.
                if (std::fabs(d) < kEpsilon) {
                    if (std::fabs(o) > s.half[i]) return false;
                    continue;
                }
                float t1 = (-s.half[i] - o) / d, t2 = (s.half[i] - o) / d;
                float sign = -1.f;  // entering through the negative face
                if (t1 > t2) {
                    std::swap(t1, t2);
                    sign = 1.f;
                }
                if (t1 > tmin) {
                    tmin = t1;
                    hitAxis = i;
                    hitSign = sign;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // A negative entry means the origin is inside the box or the box is behind it. hitAxis
            // is still -1 if no axis had a usable direction component.
            if (hitAxis < 0 || tmin < 0.f || tmin > maxDistance) return false;
            distance = tmin;
            normal = s.axis[hitAxis] * hitSign;
            return true;
        }
        case ShapeKind::Sphere: {
            float t;
            if (!RaySphere(ray, s.center, s.radius, t) || t > maxDistance) return false;
            distance = t;
            normal = glm::normalize(ray.GetPoint(t) - s.center);
            return true;
        }
        case ShapeKind::Capsule: {
            const float r2 = s.radius * s.radius;
            // The rays into the end spheres and the side below assume a start outside the capsule,
            // so one inside is turned away first.
            if (DistSq(ClosestPointOnSegment(ray.origin, s.p0, s.p1), ray.origin) <= r2)
                return false;
            float best = std::numeric_limits<float>::infinity();
            float t;
            for (const glm::vec3& c : {s.p0, s.p1})
                if (RaySphere(ray, c, s.radius, t)) best = std::min(best, t);
            const glm::vec3 ab = s.p1 - s.p0;
            const float len = glm::length(ab);
            // With no length to speak of, the end spheres are the whole shape and there is no axis
            // to divide out.
            if (len > kEpsilon) {
                const glm::vec3 axis = ab / len;
                const glm::vec3 m = ray.origin - s.p0;
                // Dropping the parts along the axis turns the side into a circle in the plane
                // across it, leaving a quadratic in t.
                const glm::vec3 dPerp = ray.direction - axis * glm::dot(ray.direction, axis);
                const glm::vec3 mPerp = m - axis * glm::dot(m, axis);
                const float A = glm::dot(dPerp, dPerp);
                const float B = 2.f * glm::dot(mPerp, dPerp);
                const float C = glm::dot(mPerp, mPerp) - r2;
                const float disc = B * B - 4.f * A * C;
                // A near zero means the ray runs along the axis and can enter only through an end
                // sphere.
                if (A > kEpsilon && disc >= 0.f) {
                    t = (-B - std::sqrt(disc)) / (2.f * A);
                    // The quadratic describes an endless cylinder, so the entry counts only where
                    // it lies between the segment's ends; beyond them the spheres decide.
                    const float along = glm::dot(m + ray.direction * t, axis);
                    if (t >= 0.f && along >= 0.f && along <= len) best = std::min(best, t);
                }
            }
            if (best > maxDistance) return false;
            distance = best;
            const glm::vec3 p = ray.GetPoint(best);
            // Measured from the nearest point of the segment, which gives the right direction on
            // the side and on the round ends alike.
            normal = glm::normalize(p - ClosestPointOnSegment(p, s.p0, s.p1));
            return true;
        }
    }
    return false;
}

}  // namespace physics
}  // namespace ec
