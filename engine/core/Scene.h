#pragma once

#include <string>
#include <vector>

namespace ec {

class GameObject;
class World;

// A loaded scene: a name and the root objects that belong to it. Children belong to the scene
// of their root. The world always has one active scene and one for objects kept across loads.
class Scene {
public:
    Scene(World& world, int handle, std::string name) : world_(&world), handle_(handle), name_(std::move(name)) {}

    int handle() const { return handle_; }
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    World* world_;
    int handle_;
    std::string name_;
    bool loaded_ = true;
};

}  // namespace ec
