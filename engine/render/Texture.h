#pragma once

#include "engine/core/Asset.h"
#include "engine/reflect/ContentPath.h"

namespace ec {

// An image file of the content folder; the renderer uploads it on first use.
class Texture final : public Asset {
public:
    ContentPath file;
};

}  // namespace ec
