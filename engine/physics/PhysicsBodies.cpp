#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

// The debris bodies' step: fixed ticks of a sequential-impulse solver against the ground and the
// solid boxes of the world.

namespace ec {

// ---------------------------------------------------------------------------------------------
// Debris bodies

namespace {

using physics::BodyContact;

// A point of the body (with `radius` of rounding) against the ground and a static box.
void PointContacts(const glm::vec3& p, float radius, float ground, float margin,
                   const std::vector<const physics::WorldShape*>& boxes,
                   std::vector<BodyContact>& out) {
    const float s = p.y - radius - ground;
    if (s < margin) out.push_back({p - math::kUp * radius, math::kUp, s});
    for (const physics::WorldShape* box : boxes) {
        if (physics::BoxContains(*box, p)) {
            // Inside: leave through the nearest face.
            const glm::vec3 d = p - box->center;
            int axis = 0;
            float pen = std::numeric_limits<float>::infinity(), sign = 1.f;
            for (int i = 0; i < 3; ++i) {
                const float x = glm::dot(d, box->axis[i]);
                if (const float pi = box->half[i] - std::fabs(x); pi < pen) {
                    pen = pi;
                    axis = i;
                    sign = x < 0.f ? -1.f : 1.f;
                }
            }
            const glm::vec3 n = box->axis[axis] * sign;
            out.push_back({p - n * radius, n, -pen - radius});
            continue;
        }
        const glm::vec3 q = physics::ClosestPointOnBox(*box, p);
        const glm::vec3 d = p - q;
        const float dist = glm::length(d);
        if (dist - radius < margin && dist > 0.f) {
            const glm::vec3 n = d / dist;
            out.push_back({p - n * radius, n, dist - radius});
        }
    }
}

glm::mat3 InverseInertia(const physics::WorldShape& s, float mass) {
    const float m = mass > 0.f ? mass : 1.f;
    if (s.kind == physics::ShapeKind::Sphere) {
        const float i = std::max(0.4f * m * s.radius * s.radius, 1e-6f);
        return glm::mat3(1.f / i);
    }
    if (s.kind == physics::ShapeKind::Capsule) {
        // Treated as a solid cylinder of the capsule's full length.
        const glm::vec3 a = s.axis[1];
        const float len = glm::length(s.p1 - s.p0) + 2.f * s.radius;
        const float axial = std::max(0.5f * m * s.radius * s.radius, 1e-6f);
        const float perp = std::max(m * (3.f * s.radius * s.radius + len * len) / 12.f, 1e-6f);
        const glm::mat3 aa = glm::outerProduct(a, a);
        return (glm::mat3(1.f) - aa) / perp + aa / axial;
    }
    glm::mat3 inv(0.f);
    const glm::vec3 e = s.half * 2.f;
    const float moments[3] = {m * (e.y * e.y + e.z * e.z) / 12.f,
                              m * (e.x * e.x + e.z * e.z) / 12.f,
                              m * (e.x * e.x + e.y * e.y) / 12.f};
    for (int i = 0; i < 3; ++i)
        inv += glm::outerProduct(s.axis[i], s.axis[i]) / std::max(moments[i], 1e-6f);
    return inv;
}

// The effective mass of the body at lever arm `r` along `dir`.
float EffectiveMass(const glm::vec3& r, const glm::vec3& dir, float invMass,
                    const glm::mat3& invInertia) {
    const glm::vec3 rn = glm::cross(r, dir);
    return 1.f / (invMass + glm::dot(rn, invInertia * rn));
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// The shape of a body without a collider: a small sphere around its position, its radius
// scaled by the largest of the pose's axes. The same bits MakeSphere gives for the pose matrix
// translate(position) * rotation * scale: the matrix's first three columns are the rotation's
// scaled (its other terms are exact zeros) and its last is the position with any negative zero
// made positive. Positions and scales that are not finite take the matrix's own way.
physics::WorldShape SmallSphere(const glm::vec3& position, const glm::quat& rotation,
                                const glm::vec3& scale) {
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) &&
                        std::isfinite(position.z) && std::isfinite(scale.x) &&
                        std::isfinite(scale.y) && std::isfinite(scale.z);
    if (!finite) {
        const glm::mat4 pose = glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(rotation) *
                               glm::scale(glm::mat4(1.f), scale);
        return physics::MakeSphere(pose, glm::vec3(0.f), 0.05f);
    }
    const glm::mat3 r = glm::mat3_cast(rotation);
    physics::WorldShape s;
    s.kind = physics::ShapeKind::Sphere;
    s.center = position + 0.f;
    s.radius = 0.05f * std::max(glm::length(r[0] * scale.x),
                                std::max(glm::length(r[1] * scale.y), glm::length(r[2] * scale.z)));
    s.p0 = s.p1 = s.center;
    s.bounds = {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
    return s;
}

}  // namespace

// Whether the transform is as the last write-back left it: neither it nor its parent
// changed since. Reading it back would then give the written place again, to within rounding far
// below what counts as moved, as long as the coordinates stay well short of where a float's
// steps near that size.
bool Rigidbody::StillAsPlaced() const {
    const Transform& t = transform();
    constexpr float kNear = 1024.f;
    auto near = [](const glm::vec3& p) {
        return std::fabs(p.x) < kNear && std::fabs(p.y) < kNear && std::fabs(p.z) < kNear;
    };
    const Transform* parent = t.parent();
    if (t.changeCount() != placedChanges_ || parent != placedParent_ || !near(written_))
        return false;
    if (!parent) return true;
    // Clean since the write (its count has not moved), so its matrix is at hand.
    return parent->changeCount() == placedParentChanges_ &&
           near(glm::vec3(parent->localToWorldMatrix()[3]));
}

void PhysicsWorld::TickBodies(float dt) {
    ++bodyFrame_;
    // The transform is the truth for kinematic bodies, before the first tick, and whenever
    // someone has moved the object since we last placed it.
    auto look = [](Rigidbody* b) {
        if (b->isKinematic) {
            // Its transform is read afresh on the first look after its release (it is then not
            // simulated yet); until then nothing uses the body's own copy.
            b->inPlace_ = false;
            b->simulated_ = false;
            return;
        }
        const Transform& t = b->transform();
        const bool simulating = b->simulated_;
        // A body found in place at the last look whose transform has not changed since (a
        // resting piece of debris, most of a burnt field) is in place still: the same matrix
        // gives the same answer, and reading the rotation walks the whole chain of parents.
        if (simulating && b->inPlace_ && t.changeCount() == b->inPlaceChanges_) return;
        // Nor is one left as the last write-back placed it (flying debris): reading where that
        // put it works out the matrices of the whole chain for the same answer. One that has
        // fallen asleep is read once more, to be found in place from then on.
        if (simulating && b->placed_ && !b->sleeping_ && b->StillAsPlaced()) return;
        b->placed_ = false;
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        const bool moved = glm::length(p - b->written_) > 1e-3f ||
                           std::fabs(glm::dot(q, b->writtenRotation_)) < 1.f - 1e-6f;
        if (!simulating || moved) {
            b->inPlace_ = false;
            b->position_ = b->previousPosition_ = p;
            b->rotation_ = b->previousRotation_ = q;
            b->written_ = p;
            b->writtenRotation_ = q;
            if (!b->isKinematic) b->WakeUp();
            b->simulated_ = !b->isKinematic;
        } else {
            // The count only tells of changes after a read that left the matrices clean.
            t.localToWorldMatrix();
            b->inPlace_ = true;
            b->inPlaceChanges_ = t.changeCount();
        }
    };
    // Bodies that a tick leaves as they are after its first one (kinematic, or asleep and
    // undisturbed: nothing touches them between the ticks of a frame) are not ticked with the
    // others; what their first tick would do is done at the write-back.
    bool anyTicking = false;
    for (Rigidbody* b : bodies_) {
        look(b);
        b->ticking_ = b->simulated_ && !b->isKinematic &&
                      (!b->sleeping_ || b->velocity != glm::vec3(0.f) ||
                       b->angularVelocity != glm::vec3(0.f));
        anyTicking |= b->ticking_;
    }

    // The solid, unmoving boxes a body can rest on or bounce off, gathered once for the frame's
    // ticks (nothing moves them in between): a body then looks at these, not at every collider,
    // so flying debris over a field of trigger scenery costs the few solids, not the field. Only
    // moving bodies look, and frames without one (most of a run) need none.
    solidBoxes_.clear();
    if (anyTicking)
        for (uint32_t i = 0; i < fields_.size(); ++i) {
            // Off the compact copy: most of a level is trigger scenery.
            const Fields& f = fields_[i];
            if (f.kind != physics::ShapeKind::Box || f.trigger) continue;
            const Rigidbody* owner = f.collider->attachedRigidbody();
            if (owner && !owner->isKinematic) continue;
            solidBoxes_.push_back(i);
        }

    accumulator_ += std::max(dt, 0.f);
    int ticks = 0;
    while (accumulator_ >= kTick && ticks < kMaxTicksPerFrame) {
        accumulator_ -= kTick;
        ++ticks;
        // Index loop: bodies never run game code, but stay safe against the list changing.
        if (anyTicking)
            for (size_t i = 0; i < bodies_.size(); ++i)
                if (bodies_[i]->ticking_) TickBody(*bodies_[i]);
    }
    if (ticks == kMaxTicksPerFrame) accumulator_ = std::min(accumulator_, kTick);

    const float alpha = accumulator_ / kTick;
    for (Rigidbody* b : bodies_) {
        if (!b->ticking_ && ticks > 0) {
            // What TickBody does to those it leaves as they are.
            b->previousPosition_ = b->position_;
            b->previousRotation_ = b->rotation_;
            if (!b->simulated_ || b->isKinematic)
                b->force_ = b->torque_ = b->angularAcceleration_ = glm::vec3(0.f);
        }
        if (!b->simulated_ || b->isKinematic) continue;
        // A sleeping body stays where its last tick left it; leave its transform alone.
        if (b->sleeping_ && b->previousPosition_ == b->position_ && b->written_ == b->position_)
            continue;
        const glm::vec3 p = glm::mix(b->previousPosition_, b->position_, alpha);
        const glm::quat q = glm::slerp(b->previousRotation_, b->rotation_, alpha);
        Transform& t = b->transform();
        t.SetPositionAndRotation(p, q);
        b->written_ = p;
        b->writtenRotation_ = q;
        // Placing it read the parent's matrices, which left them clean: from now on any change
        // of the parent's place counts on the parent.
        b->placed_ = true;
        b->placedChanges_ = t.changeCount();
        b->placedParent_ = t.parent();
        b->placedParentChanges_ = t.parent() ? t.parent()->changeCount() : 0;
    }
}

// The body's shape: its object's first solid collider, looked up again only when colliders have
// joined, left or turned trigger, or the object's components have changed.
Collider* PhysicsWorld::ShapeColliderOf(Rigidbody& b) const {
    const auto& components = b.gameObject().components();
    const bool stale = b.shapeEpoch_ != colliderEpoch_ || b.shapeComponents_ != components.size() ||
                       (b.shapeCollider_ && (!b.shapeLife_->alive || b.shapeCollider_->isTrigger ||
                                             b.shapeCollider_->life().pendingDestroy));
    if (!stale) return b.shapeCollider_;
    b.shapeCollider_ = nullptr;
    b.shapeLife_.reset();
    b.shapeEpoch_ = colliderEpoch_;
    b.shapeComponents_ = components.size();
    for (const auto& component : components) {
        Collider* c = LiveCollider(component.get());
        if (c && !c->isTrigger) {
            b.shapeCollider_ = c;
            b.shapeLife_ = c->liveness();
            break;
        }
    }
    return b.shapeCollider_;
}

void PhysicsWorld::TickBody(Rigidbody& b) {
    b.previousPosition_ = b.position_;
    b.previousRotation_ = b.rotation_;
    if (!b.simulated_ || b.isKinematic) {
        // Pushes given to a kinematic body are dropped, not saved up for its release.
        b.force_ = b.torque_ = b.angularAcceleration_ = glm::vec3(0.f);
        return;
    }
    if (b.sleeping_) {
        const bool disturbed = b.velocity != glm::vec3(0.f) || b.angularVelocity != glm::vec3(0.f);
        if (!disturbed) return;
        b.WakeUp();
    }
    const float h = kTick;
    const float mass = b.mass > 0.f ? b.mass : 1.f;
    const float invMass = 1.f / mass;

    Collider* shapeCollider = ShapeColliderOf(b);
    // Nothing changes the scale between the ticks of a frame: it is read once per frame.
    if (b.scaleFrame_ != bodyFrame_) {
        b.scale_ = b.transform().lossyScale();
        b.scaleFrame_ = bodyFrame_;
    }
    physics::WorldShape shape;
    if (shapeCollider) {
        const glm::mat4 pose = glm::translate(glm::mat4(1.f), b.position_) *
                               glm::mat4_cast(b.rotation_) * glm::scale(glm::mat4(1.f), b.scale_);
        shape = shapeCollider->MakeShape(pose);
    } else {
        shape = SmallSphere(b.position_, b.rotation_, b.scale_);
    }
    const glm::mat3 invInertia = InverseInertia(shape, mass);

    glm::vec3 v = b.velocity;
    glm::vec3 w = b.angularVelocity;
    if (b.useGravity) v.y += kGravity * h;
    v += b.force_ * (invMass * h);
    w += invInertia * b.torque_ * h + b.angularAcceleration_ * h;
    b.force_ = b.torque_ = b.angularAcceleration_ = glm::vec3(0.f);
    v *= 1.f / (1.f + std::max(b.drag, 0.f) * h);
    w *= 1.f / (1.f + std::max(b.angularDrag, 0.f) * h);
    const float wMax = std::max(b.maxAngularVelocity, 0.f);
    if (const float wl = glm::length(w); wl > wMax) w *= wMax / wl;

    // Contacts within reach of this tick's motion (speculative, so fast pieces do not tunnel).
    const float margin = glm::length(v) * h + 0.02f;
    // The tick's lists live in buffers kept between ticks: flying debris allocates nothing.
    std::vector<const physics::WorldShape*>& boxes = bodyBoxes_;
    boxes.clear();
    Bounds reach = shape.bounds;
    reach.min -= glm::vec3(margin);
    reach.max += glm::vec3(margin);
    for (const uint32_t slot : solidBoxes_) {
        const Proxy& p = proxies_[slot];
        if (&p.collider->gameObject() == &b.gameObject() || !p.shape.bounds.Intersects(reach))
            continue;
        boxes.push_back(&p.shape);
    }
    std::vector<BodyContact>& contacts = bodyContacts_;
    contacts.clear();
    std::vector<physics::SolverRow>& solver = bodySolverRows_;
    switch (shape.kind) {
        case physics::ShapeKind::Box:
            for (int corner = 0; corner < 8; ++corner) {
                glm::vec3 c = shape.center;
                for (int i = 0; i < 3; ++i)
                    c += shape.axis[i] * shape.half[i] * ((corner >> i) & 1 ? 1.f : -1.f);
                PointContacts(c, 0.f, groundHeight, margin, boxes, contacts);
            }
            break;
        case physics::ShapeKind::Sphere:
            PointContacts(shape.center, shape.radius, groundHeight, margin, boxes, contacts);
            break;
        case physics::ShapeKind::Capsule:
            PointContacts(shape.p0, shape.radius, groundHeight, margin, boxes, contacts);
            PointContacts(shape.p1, shape.radius, groundHeight, margin, boxes, contacts);
            break;
    }

    // Sequential impulses with accumulated clamping: non-penetration with restitution and
    // Coulomb friction.
    const float mu = std::max(b.friction, 0.f);
    for (BodyContact& c : contacts) {
        const glm::vec3 helper = std::fabs(c.normal.y) < 0.9f ? math::kUp : math::kRight;
        c.tangent[0] = glm::normalize(glm::cross(c.normal, helper));
        c.tangent[1] = glm::cross(c.normal, c.tangent[0]);
    }
    // What the iterations need of a contact and do not change: its lever arm, its target speed
    // along the normal and the effective masses along the normal and the tangents.
    solver.clear();
    for (const BodyContact& c : contacts) {
        physics::SolverRow row;
        row.r = c.point - b.position_;
        const float vn = glm::dot(v + glm::cross(w, row.r), c.normal);
        if (c.separation > 0.f) {
            row.target = -c.separation / h;  // may still approach by the remaining gap
        } else {
            const float bounce = vn < -1.f ? -std::clamp(b.bounciness, 0.f, 1.f) * vn : 0.f;
            const float push = 0.2f * std::max(-c.separation - 0.005f, 0.f) / h;
            row.target = std::max(bounce, push);
        }
        row.mass[0] = EffectiveMass(row.r, c.normal, invMass, invInertia);
        row.mass[1] = EffectiveMass(row.r, c.tangent[0], invMass, invInertia);
        row.mass[2] = EffectiveMass(row.r, c.tangent[1], invMass, invInertia);
        solver.push_back(row);
    }
    for (int iteration = 0; iteration < 8; ++iteration) {
        // An iteration that leaves every velocity and impulse as it found them is one the rest
        // would repeat: the solve has settled.
        const glm::vec3 v0 = v, w0 = w;
        bool impulsesKept = true;
        for (size_t k = 0; k < contacts.size(); ++k) {
            BodyContact& c = contacts[k];
            const physics::SolverRow& row = solver[k];
            const glm::vec3& r = row.r;
            const float vn = glm::dot(v + glm::cross(w, r), c.normal);
            float dj = (row.target - vn) * row.mass[0];
            const float old = c.normalImpulse;
            c.normalImpulse = std::max(old + dj, 0.f);
            impulsesKept &= SameBits(c.normalImpulse, old);
            dj = c.normalImpulse - old;
            v += c.normal * (dj * invMass);
            w += invInertia * glm::cross(r, c.normal * dj);

            for (int t = 0; t < 2; ++t) {
                const float vt = glm::dot(v + glm::cross(w, r), c.tangent[t]);
                float jt = -vt * row.mass[1 + t];
                const float limit = mu * c.normalImpulse;
                const float prev = c.tangentImpulse[t];
                c.tangentImpulse[t] = std::clamp(prev + jt, -limit, limit);
                impulsesKept &= SameBits(c.tangentImpulse[t], prev);
                jt = c.tangentImpulse[t] - prev;
                v += c.tangent[t] * (jt * invMass);
                w += invInertia * glm::cross(r, c.tangent[t] * jt);
            }
        }
        if (impulsesKept && SameBits(v, v0) && SameBits(w, w0)) break;
    }
    // Rolling and spinning resistance. A contact point cannot stop a ball rolling or a piece
    // spinning on the spot, since neither slides the point over the ground; real contact patches
    // do. Without it, small debris rolls and spins on the ground for minutes and never sleeps.
    bool touching = false;
    for (const BodyContact& c : contacts) touching |= c.normalImpulse > 0.f;
    if (touching) w *= 1.f / (1.f + kContactSpinDrag * h);

    b.position_ += v * h;
    const glm::quat spin(0.f, w.x, w.y, w.z);
    b.rotation_ = glm::normalize(b.rotation_ + spin * b.rotation_ * (0.5f * h));
    b.velocity = v;
    b.angularVelocity = w;

    // Sleep after half a second of near stillness in contact with something.
    const bool still = glm::dot(v, v) < 0.01f && glm::dot(w, w) < 0.01f && !contacts.empty();
    b.restTime_ = still ? b.restTime_ + h : 0.f;
    if (b.restTime_ >= 0.5f) b.Sleep();
}

}  // namespace ec
