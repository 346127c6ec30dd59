#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EnvironmentController;

// A group of trees that pay their own amount, whatever their segment pays per item.
class TreeSegment final : public ec::Component {
public:
    int32_t coins = 0;
    std::vector<ec::Ref<EnvironmentController>> trees;

    void Awake() override;
};
