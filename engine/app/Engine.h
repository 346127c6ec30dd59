#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/core/EngineSubsystem.h"
#include "engine/core/World.h"
#include "engine/reflect/ContentError.h"

namespace ec {

class CameraBrain;

// One running game: a world, its content and the frame loop. Constructing an engine makes its
// world and asset database the current ones (what game code reaches through the free functions);
// there is one engine at a time.
//
// The frame order, the one place it is written down in code (see Frame):
//   input poll → physics step and trigger events → Start of new components → Update →
//   routines and delayed invokes → tweens → LateUpdate → camera brain (its lens onto the
//   rendering camera) → render → end-of-frame routines → deferred destroys → scene loads
class Engine final : public SubsystemHost {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return world_; }
    AssetDatabase& assets() { return assets_; }

    bool LoadContent(const std::filesystem::path& folder, ContentErrors& errors);
    // Loads the first scene right away (before the first frame).
    bool StartScene(std::string_view name);

    void AddPhaseHandler(FramePhase phase, PhaseHandler handler) override;

    // Runs one frame of `dt` real seconds.
    void Frame(double dt);

    void RequestQuit() override { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    static Engine* Current();

    template <class T>
    T* GetSubsystem() const {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

private:
    void RunPhase(FramePhase phase);

    AssetDatabase assets_;
    std::vector<std::unique_ptr<EngineSubsystem>> subsystems_;  // outlive the world
    World world_;
    CameraBrain* brain_ = nullptr;  // one of subsystems_
    std::vector<PhaseHandler> handlers_[static_cast<size_t>(FramePhase::Count)];
    bool quitRequested_ = false;
};

}  // namespace ec
