#pragma once

#include "engine/core/Component.h"
#include "game/core/Const.h"

// Holds the constants asset from the first scene on, so that it is loaded whenever the game runs.
class ScriptableReferences final : public ec::Component {
public:
    Corvex::Constants::Const* _const = nullptr;
};
