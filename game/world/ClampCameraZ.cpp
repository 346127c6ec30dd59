#include "game/world/ClampCameraZ.h"

#include <algorithm>

#include "engine/reflect/Codec.h"

EC_COMPONENT(ClampCameraZ, "ClampCameraZ") {
    type.Inherits<ec::CameraExtension>();
    type.Field("m_ZClamp", &ClampCameraZ::m_ZClamp);
}

void ClampCameraZ::PostPipelineStage(ec::VirtualCamera& /*camera*/, ec::CameraStage stage,
                                     ec::CameraState& state, float /*deltaTime*/) {
    if (stage != ec::CameraStage::Body) return;
    // Only x is held: the name is older than the rule.
    state.position.x = std::clamp(state.position.x, -m_ZClamp, m_ZClamp);
}
