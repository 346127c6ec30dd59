#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"

namespace ec {
class Material;
}

// One numbered block of the finish tiers.
class Tier final : public ec::Component {
public:
    ec::Ref<ec::TextMesh> valueText;  // shows tierValue
    int32_t tierValue = 0;

    void SetValue(int32_t val);
    // The block's mesh renderer draws with `material` as its shared material: the one on the
    // tier's own object, or else the first below it (a scaled block beside an unscaled label).
    void SetColor(ec::Material* material);
};
