/*
 * Moves the object part of the way toward Desired on each LateUpdate, or all the way in
 * LerpImmediately. Desired dereferences the target, so both callers test it first.
 */
#include "game/world/CameraFollow.h"

#include <algorithm>

#include "engine/reflect/Codec.h"

EC_COMPONENT(CameraFollow, "CameraFollow") {
    type.Field("target", &CameraFollow::target);
    type.Field("smoothSpeed", &CameraFollow::smoothSpeed);
    type.Field("offset", &CameraFollow::offset);
    type.Field("extraOffset", &CameraFollow::extraOffset);
    type.Field("ExtraOffsetMultiplier", &CameraFollow::ExtraOffsetMultiplier);
    type.Field("freezeX", &CameraFollow::freezeX);
    type.Field("freezeY", &CameraFollow::freezeY);
    type.Field("freezeZ", &CameraFollow::freezeZ);
}

glm::vec3 CameraFollow::Desired() const {
    return target->position() + offset + extraOffset * ExtraOffsetMultiplier;
}

void CameraFollow::LateUpdate() {
    if (!target) return;
    const glm::vec3 p0 = transform().position();
    // The fraction is per frame, not per second: at 0.1 a gap of 10 becomes 9, then 8.1. Clamping
    // to 1 prevents overshoot.
    glm::vec3 p = p0 + (Desired() - p0) * std::clamp(smoothSpeed, 0.f, 1.f);
    if (freezeX) p.x = p0.x;
    if (freezeY) p.y = p0.y;
    if (freezeZ) p.z = p0.z;
    transform().SetPosition(p);
}

void CameraFollow::LerpImmediately() {
    if (target) transform().SetPosition(Desired());
}
