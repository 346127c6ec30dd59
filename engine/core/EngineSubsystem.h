#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ec {

// The points in a frame where engine systems outside the core (input, physics, tweens, the camera
// brain, the renderer) plug in.
enum class FramePhase { Input, Physics, Tweens, CameraBrain, Render, Count };

// A system that lives as long as an engine (tweens, physics, ...). Systems register a factory
// once (from a static initialiser in their own source file); every Engine makes one of each, in
// registration order, and destroys them after its world, so objects being destroyed can still
// talk to them.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
};

// What a subsystem sees of the engine that made it. The Engine (engine/app) implements it; systems
// and the platform layer talk to this instead, so they sit below the frame loop, not beside it.
class SubsystemHost {
public:
    using PhaseHandler = std::function<void()>;

    virtual void AddPhaseHandler(FramePhase phase, PhaseHandler handler) = 0;
    virtual void RequestQuit() = 0;

    // The host of the running engine (the last one made that is still alive), or null.
    static SubsystemHost* Current();

protected:
    SubsystemHost();
    ~SubsystemHost();
    SubsystemHost(const SubsystemHost&) = delete;
    SubsystemHost& operator=(const SubsystemHost&) = delete;
};

using SubsystemFactory = std::function<std::unique_ptr<EngineSubsystem>(SubsystemHost&)>;

// Adds a factory every engine made from now on runs. Returns true so it can initialise a static.
bool RegisterSubsystem(SubsystemFactory factory);
const std::vector<SubsystemFactory>& SubsystemFactories();

}  // namespace ec
