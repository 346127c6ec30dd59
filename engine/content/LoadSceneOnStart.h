#pragma once

#include <string>

#include "engine/core/Component.h"

namespace ec {

// Loads another scene a set time after it starts: the simplest scene chain, for demos and for
// scenes that only hand over to the next one.
class LoadSceneOnStart final : public Component {
public:
    std::string scene;
    float delay = 0.f;

    void Start() override;
};

}  // namespace ec
