/*
 * Ties a world, its assets and the registered subsystems together and advances them one frame at a
 * time. The constructor builds the subsystems, which can hook handlers into phases, and Frame runs
 * those phases in between the world's own passes. The current engine and current world are
 * globals: the destructor clears each one only if it still points at this engine.
 */
#include "engine/app/Engine.h"

#include "engine/core/Time.h"

namespace ec {

namespace {
Engine* g_engine = nullptr;
}  // namespace

Engine::Engine() {
    Time::Reset();
    g_engine = this;
    World::SetCurrent(&world_);
    AssetDatabase::SetCurrent(&assets_);
    world_.scenes().SetSource(&assets_);
    // Comes last so that a factory already finds the current engine, world and scene source in
    // place.
    for (auto& make : SubsystemFactories()) subsystems_.push_back(make(*this));
}

Engine::~Engine() {
    // The world goes first (its objects may still look at assets while being destroyed).
    world_.Shutdown();
    if (World::Current() == &world_) World::SetCurrent(nullptr);
    if (g_engine == this) g_engine = nullptr;
}

Engine* Engine::Current() {
    return g_engine;
}

bool Engine::LoadContent(const std::filesystem::path& folder, ContentErrors& errors) {
    return assets_.LoadFolder(folder, errors);
}

bool Engine::StartScene(std::string_view name) {
    return world_.scenes().LoadSceneNow(name);
}

void Engine::AddPhaseHandler(FramePhase phase, PhaseHandler handler) {
    handlers_[static_cast<size_t>(phase)].push_back(std::move(handler));
}

void Engine::RunPhase(FramePhase phase) {
    // Index loop: a handler may add handlers to its own phase.
    auto& handlers = handlers_[static_cast<size_t>(phase)];
    for (size_t i = 0; i < handlers.size(); ++i) handlers[i]();
}

void Engine::Frame(double dt) {
    Time::BeginFrame(dt);
    RunPhase(FramePhase::Input);
    world_.RunStarts();
    RunPhase(FramePhase::Physics);
    // Components that appeared during the physics phase get their Start here, ahead of this
    // frame's Update.
    world_.RunStarts();
    world_.RunUpdate();
    world_.routines().Tick(RoutineScheduler::Phase::Frame);
    RunPhase(FramePhase::Tweens);
    world_.RunLateUpdate();
    RunPhase(FramePhase::CameraBrain);
    RunPhase(FramePhase::Render);
    world_.routines().Tick(RoutineScheduler::Phase::EndOfFrame);
    world_.FlushDestroys();
    world_.scenes().Update();
}

}  // namespace ec
