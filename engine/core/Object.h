#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ec {

// Shared between an object and every handle to it. Handles test `alive` instead of touching the
// object, so a handle outliving its target reads as null instead of dangling.
struct Liveness {
    bool alive = true;
};

// Base of everything the engine names and hands out handles to: game objects, components and
// assets. Instance ids are unique for the process and never reused.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return instanceId_; }
    // Objects created so far by the process (each takes the next instance id): a frame that
    // created none built nothing new, which is what tells a steady frame from a spawning one.
    static int32_t CreatedCount();
    bool IsAlive() const { return liveness_->alive; }

    const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    std::shared_ptr<const Liveness> liveness() const { return liveness_; }

protected:
    // Called by the owner when the object stops existing for the game (handles turn null).
    void MarkDead() { liveness_->alive = false; }
    friend class World;
    friend class TemplateTree;

private:
    std::string name_;
    int32_t instanceId_;
    std::shared_ptr<Liveness> liveness_;
};

}  // namespace ec
