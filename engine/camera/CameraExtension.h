#pragma once

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"

namespace ec {

class VirtualCamera;

// A component beside a virtual camera that gets a say after each stage of the camera's
// pipeline: it receives the camera, the stage just done, the state so far (by reference, to
// change) and the frame time. Only enabled extensions on active objects are called, in the order
// of the object's components.
class CameraExtension : public Component {
public:
    virtual void PostPipelineStage(VirtualCamera& camera, CameraStage stage, CameraState& state,
                                   float deltaTime) = 0;
};

}  // namespace ec
