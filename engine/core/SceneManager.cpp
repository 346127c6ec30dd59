#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ec {

SceneManager::SceneManager(World& world) : world_(world) {
    scenes_.push_back(std::make_unique<Scene>(world_, nextHandle_++, "DontDestroyOnLoad"));
    kept_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>(world_, nextHandle_++, "Untitled"));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : scenes_)
        if (s->name() == name && s.get() != kept_) return s.get();
    return nullptr;
}

bool SceneManager::LoadScene(std::string_view name) {
    auto op = LoadSceneAsync(name);
    if (!op) return false;
    op->progress_ = 0.9f;  // nothing to wait for: activate at the end of this frame
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!source_ || !source_->HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' cannot be loaded: there is no such scene in the content");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = std::string(name);
    pending_.push_back(op);
    return op;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    if (!source_ || !source_->HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' cannot be loaded: there is no such scene in the content");
        return false;
    }
    Activate(std::string(name));
    return true;
}

void SceneManager::Update() {
    if (pending_.empty()) return;
    // One load at a time, in request order.
    std::shared_ptr<AsyncOperation> op = pending_.front();
    if (op->progress_ < 0.9f) {
        op->progress_ = std::min(0.9f, op->progress_ + kProgressPerFrame);
        return;
    }
    if (!op->allowSceneActivation) return;
    pending_.pop_front();
    Activate(op->scene_);
    op->progress_ = 1.f;
    op->done_ = true;
    op->completed.Raise(*op);
}

void SceneManager::Activate(const std::string& name) {
    Scene* old = active_;
    // The new scene is active before the old one is torn down: anything an OnDestroy creates
    // during the teardown lands in it instead of in the scene about to be deleted.
    scenes_.push_back(std::make_unique<Scene>(world_, nextHandle_++, name));
    active_ = scenes_.back().get();
    // The old scene's objects go before the new ones are built, so its single instances are gone
    // before the new ones wake up.
    for (GameObject* root : old->GetRootGameObjects()) world_.DestroyNow(*root);
    old->loaded_ = false;
    std::erase_if(scenes_, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    world_.PurgeDestroyed();
    source_->BuildScene(name, world_);
    sceneLoaded.Raise(*active_);
}

}  // namespace ec
