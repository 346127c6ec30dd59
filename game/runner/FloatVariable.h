#pragma once

#include "engine/core/Asset.h"

// A number kept in a content asset, to be shared by whatever content refers to it.
class FloatVariable final : public ec::DataAsset {
public:
    float Value = 0.f;
};
