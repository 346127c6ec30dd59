#include "engine/app/Engine.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace ec {

namespace {
Engine* g_engine = nullptr;
// The brain films through virtual cameras, each with its own lens, but it cannot reach the camera
// that renders (the camera layer knows nothing of rendering): the lens it blended this frame is
// put on that camera here, between the brain and the render. The rendering camera is the one
// the brain moves, else the main camera. Without a virtual camera to film through, a camera
// keeps its own lens.
void ApplyBrainLens(const CameraBrain* brain) {
    if (!brain || !brain->liveCamera()) return;
    Camera* camera = nullptr;
    if (Transform* out = brain->output()) camera = out->gameObject().GetComponent<Camera>();
    if (!camera) camera = Camera::main();
    if (!camera) return;
    const Lens& lens = brain->lens();
    camera->orthographic = lens.orthographic;
    camera->fieldOfView = lens.fieldOfView;
    camera->orthographicSize = lens.orthographicSize;
    camera->nearClipPlane = lens.nearClipPlane;
    camera->farClipPlane = lens.farClipPlane;
}

}  // namespace

Engine::Engine() {
    Time::Reset();
    g_engine = this;
    World::SetCurrent(&world_);
    AssetDatabase::SetCurrent(&assets_);
    world_.scenes().SetSource(&assets_);
    for (auto& make : SubsystemFactories()) subsystems_.push_back(make(*this));
    brain_ = GetSubsystem<CameraBrain>();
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
    world_.RunStarts();
    world_.RunUpdate();
    world_.routines().Tick(RoutineScheduler::Phase::Frame);
    RunPhase(FramePhase::Tweens);
    world_.RunLateUpdate();
    RunPhase(FramePhase::CameraBrain);
    ApplyBrainLens(brain_);
    RunPhase(FramePhase::Render);
    world_.routines().Tick(RoutineScheduler::Phase::EndOfFrame);
    world_.FlushDestroys();
    world_.scenes().Update();
}

}  // namespace ec
