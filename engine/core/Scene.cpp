/*
 * Collects a scene's live, parentless objects by scanning the whole world, into a copy callers can
 * loop over while destroying.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ec {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& go : world_->objects())
        if (go->scene() == this && !go->transform().parent() && go->IsAlive()) roots.push_back(go.get());
    return roots;
}

}  // namespace ec
