#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/runner/Egg.h"

// The root of every level's object template: where the level wants its finish, and the eggs
// lying on its track.
class Level final : public ec::Component {
public:
    ec::Ref<ec::Transform> FinishSpawnerTransform;
    std::vector<ec::Ref<Egg>> eggs;

    // Gathers the level's active eggs and hands them, behind the main egg, to the game manager.
    void Awake() override;
};
