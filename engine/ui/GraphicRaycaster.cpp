/*
 * Registers a component with no fields; its presence and enabled state are what count.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(GraphicRaycaster, "GraphicRaycaster") {}

}  // namespace ec
