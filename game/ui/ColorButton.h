#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// A button with two looks (coloured when the purchase is affordable, grey when not) that show the
// same caption.
class ColorButton final : public ec::Component {
public:
    ec::Ref<ec::GameObject> wrapperActive;
    ec::Ref<ec::GameObject> wrapperInactive;
    std::vector<ec::Ref<ec::Text>> texts;

    void ToggleActive(bool active);
    void SetText(const std::string& text);
};
