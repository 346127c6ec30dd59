#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace ec {

class World;

// Where scene contents come from (the content system provides the real one).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool HasScene(std::string_view name) const = 0;
    // Creates the scene's objects in the world's active scene and runs their activation.
    virtual void BuildScene(std::string_view name, World& world) = 0;
};

// A background scene load. Progress rises to 0.9 over a few frames while the scene is "read";
// it then waits there until allowSceneActivation is true, switches scenes and reports 1 and done.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0.f;
    bool done_ = false;
};

// Single-scene loading: activating a scene destroys every object of the previous one except those
// kept alive with DontDestroyOnLoad, builds the new scene's objects, then raises sceneLoaded.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    void SetSource(SceneSource* source) { source_ = source; }

    Scene& activeScene() { return *active_; }
    Scene& dontDestroyOnLoadScene() { return *kept_; }
    Scene* GetSceneByName(std::string_view name);

    // Loads the scene at the end of the current frame. False (and a log line) when unknown.
    bool LoadScene(std::string_view name);
    // Null (and a log line) when the scene is unknown.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Switches right now; for start-up and tools, not for game code in the middle of a frame.
    bool LoadSceneNow(std::string_view name);

    // Called once per frame by the frame loop, after deferred destroys.
    void Update();

    Event<Scene&> sceneLoaded;

    // Progress gained per frame while a scene is being read.
    static constexpr float kProgressPerFrame = 0.3f;

private:
    void Activate(const std::string& name);

    World& world_;
    SceneSource* source_ = nullptr;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* kept_ = nullptr;
    int nextHandle_ = 1;
    std::deque<std::shared_ptr<AsyncOperation>> pending_;
};

}  // namespace ec
