/*
 * Makes this object's transform the output of the current camera brain on enable; without a brain
 * nothing happens.
 */
#include "engine/camera/CameraBrainTarget.h"

#include "engine/camera/CameraBrain.h"
#include "engine/reflect/TypeRegistry.h"

namespace ec {

EC_COMPONENT(CameraBrainTarget, "CameraBrainTarget") {}

void CameraBrainTarget::OnEnable() {
    if (CameraBrain* brain = CameraBrain::Current()) brain->SetOutput(&transform());
}

void CameraBrainTarget::OnDisable() {
    // Another target may have taken over as output since, and then its transform stays in place.
    if (CameraBrain* brain = CameraBrain::Current(); brain && brain->output() == &transform())
        brain->SetOutput(nullptr);
}

}  // namespace ec
