#pragma once

#include "engine/core/Component.h"

namespace ec {

// Put beside a screen canvas to let pointers hit its elements; disable it to make the whole
// canvas transparent to pointers.
class GraphicRaycaster final : public Component {};

}  // namespace ec
