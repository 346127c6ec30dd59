#include "engine/camera/CameraExtension.h"

#include "engine/reflect/TypeRegistry.h"

namespace ec {

// Registered so that game extensions can name it as their base.
EC_COMPONENT(CameraExtension, "CameraExtension") {}

}  // namespace ec
