#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace ec {

// A soft dark disc on the ground under its object: the cheap shadow that anchors objects to the
// track. It shrinks and fades as the object rises above `groundHeight`.
class BlobShadow final : public Component {
public:
    float radius = 0.5f;
    float opacity = 0.35f;
    float groundHeight = 0.f;
    float fadeHeight = 6.f;  // no shadow from this height above the ground up

    static const std::vector<BlobShadow*>& EnabledShadows();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Where it stands in the list of enabled shadows, or -1: enabling and disabling cost the same
    // however many shadows there are (a flight zone recycles thousands). The list's order is not
    // kept; shadows only darken what is under them, which comes out the same in any order.
    int listIndex_ = -1;
};

}  // namespace ec
