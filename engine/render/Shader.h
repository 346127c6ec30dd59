#pragma once

#include "engine/core/Asset.h"
#include "engine/reflect/ContentPath.h"

namespace ec {

// A shader program from two source files of the content folder.
class Shader final : public Asset {
public:
    ContentPath vertex;
    ContentPath fragment;
};

}  // namespace ec
