// A windowed frame of 300 lit objects and 500 particles at 540x960, drawn by the engine (full
// frame: input, update, renderer) and by a bare OpenGL reference that draws the same meshes with
// the same shading in as few calls as it can (instancing). Run under a display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 tools/with-xvfb -s 1280x1024x24
//   build/default/bench/render_bench
// Besides Google Benchmark's table it prints both medians, their ratio, the peak resident memory
// and the heap allocations per steady engine frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "BareGlScene.h"
#include "engine/app/Engine.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
using bareref::ColorOf;
using bareref::kCameraEuler;
using bareref::kCameraPos;
using bareref::kObjects;
using bareref::kParticles;
using bareref::PlaceOf;
using bareref::ShapeOf;

// Shared by both benchmarks and opened once by TheWindow. main resets it after the last benchmark,
// so the window closes before static objects are destroyed.
std::unique_ptr<ec::Window> g_window;
// Seconds per measured frame. Google Benchmark may call a benchmark function several times while
// it looks for an iteration count, and the samples of all those calls collect here for main's
// medians.
std::vector<double> g_engineFrames, g_referenceFrames;
// Overwritten by each call of BM_EngineFrame, so main prints the figure of the last one.
double g_allocsPerFrame = 0.0;

// Returns a pointer that g_window keeps owning, or null when opening fails. A failure leaves
// g_window empty, so the next benchmark tries again and prints its own error.
ec::Window* TheWindow() {
    if (!g_window) {
        ec::WindowSettings s;
        s.width = kWidth;
        s.height = kHeight;
        // With vsync on, the swap would wait for the display and the frame times would measure its
        // refresh rate.
        s.vsync = false;
        s.title = "render_bench";
        std::string error;
        g_window = ec::Window::Open(s, error);
        if (!g_window) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    }
    return g_window.get();
}

// Waits until GL has completed the frame before swapping, so the measured time covers the drawing
// itself and not just the queueing of commands.
void Finish(ec::Window& w) {
    glFinish();
    w.SwapBuffers();
}

void BM_EngineFrame(benchmark::State& state) {
    ec::Window* window = TheWindow();
    if (!window) return state.SkipWithError("no display");
    ec::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    ec::Engine engine;
    auto& world = engine.world();
    auto* cam = world.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(kCameraPos);
    cam->transform().SetEulerAngles(kCameraEuler);
    cam->AddComponent<ec::Camera>();
    world.CreateGameObject("Sun")->AddComponent<ec::Light>()->transform().SetEulerAngles(
        {50.f, -30.f, 0.f});
    world.CreateGameObject("Environment")->AddComponent<ec::Environment>();
    // Each object gets its own material for its own colour. The vector owns them and the renderers
    // are handed plain pointers; growth of the vector moves only the unique_ptrs, so those
    // addresses stay valid.
    std::vector<std::unique_ptr<ec::Material>> materials;
    for (int i = 0; i < kObjects; ++i) {
        materials.push_back(std::make_unique<ec::Material>());
        materials.back()->color = ColorOf(i);
        auto* go = world.CreateGameObject("Object");
        go->transform().SetPosition(PlaceOf(i));
        auto* r = go->AddComponent<ec::MeshRenderer>();
        r->shape = ShapeOf(i);
        r->sharedMaterial = materials.back().get();
    }
    auto* fx = world.CreateGameObject("Particles");
    fx->transform().SetPosition({0.f, 1.f, 10.f});
    // Inactive during setup, so that the system is activated with its final settings, playOnAwake
    // off among them.
    fx->SetActive(false);
    auto* ps = fx->AddComponent<ec::ParticleSystem>();
    ps->playOnAwake = false;
    // No continuous emission and a lifetime of 1e6 s, some 60 million frames at 1/60 s, keep the
    // load constant: the particles from the single Emit below last through every measured frame.
    ps->rateOverTime = 0.f;
    ps->startLifetime = 1e6f;
    ps->startSpeed = 0.5f;
    ps->spreadAngle = 90.f;
    ps->shapeRadius = 4.f;
    ps->maxParticles = kParticles;
    fx->SetActive(true);
    ps->Emit(kParticles);

    ec::GLRenderer renderer(window->gles());
    if (!renderer.ok()) return state.SkipWithError(renderer.error().c_str());
    const int w = window->drawableWidth(), h = window->drawableHeight();
    // The handler captures locals by reference, so the engine must not run a frame after this
    // function returns.
    engine.AddPhaseHandler(ec::FramePhase::Render, [&] { renderer.Render(w, h); });
    for (int i = 0; i < 30; ++i) {  // warm up: uploads, first-use growth
        engine.Frame(1.f / 60.f);
        Finish(*window);
    }
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const ectest::AllocationScope allocated;
        engine.Frame(1.f / 60.f);
        Finish(*window);
        // Read before the push_back below, so growth of the sample vector is not charged to the
        // engine.
        allocs += allocated.count();
        ++frames;
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // This time is what the benchmark reports, because main registers both with UseManualTime.
        state.SetIterationTime(s);
        g_engineFrames.push_back(s);
    }
    g_allocsPerFrame = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["allocs_per_frame"] = g_allocsPerFrame;
}

// The reference: the same scene drawn with bare GL calls (BareGlScene.h).
void BM_BareGLReference(benchmark::State& state) {
    ec::Window* window = TheWindow();
    if (!window) return state.SkipWithError("no display");
    // Built after TheWindow, since its GL calls need the context that comes with the window.
    const bareref::Scene scene(window->drawableWidth(), window->drawableHeight());
    // The same 30 untimed frames as the engine gets, to keep the comparison even.
    for (int i = 0; i < 30; ++i) {
        scene.Draw();
        Finish(*window);
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.Draw();
        Finish(*window);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        g_referenceFrames.push_back(s);
    }
}

// Takes a copy because sorting would reorder the samples. An even count gives the upper middle
// value: 1, 2, 3, 4 gives v[2] = 3. Empty input gives 0, which main reads as "not run".
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Three seconds each by default, for stable medians; --benchmark_min_time on the command line
    // overrides it (CI runs every benchmark briefly).
    bool minTimeGiven = false;
    // Runs before Initialize, which removes the flags it recognises from argv. Comparing the first
    // 20 characters, the length of the flag's name, also matches it with a value attached.
    for (int i = 1; i < argc; ++i)
        minTimeGiven = minTimeGiven || std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
    for (auto* b : {benchmark::RegisterBenchmark("BM_EngineFrame", BM_EngineFrame),
                    benchmark::RegisterBenchmark("BM_BareGLReference", BM_BareGLReference)}) {
        b->UseManualTime()->Unit(benchmark::kMillisecond);
        // A minimum time set on the benchmark itself takes precedence over the flag, so it is left
        // unset when the flag is given.
        if (!minTimeGiven) b->MinTime(3.0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Seconds to milliseconds. If a filter leaves out one benchmark, its median is 0 and the ratio
    // line is skipped.
    const double ours = Median(g_engineFrames) * 1e3, ref = Median(g_referenceFrames) * 1e3;
    rusage usage{};
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024 below for megabytes.
    getrusage(RUSAGE_SELF, &usage);
    if (ours > 0.0 && ref > 0.0)
        std::printf(
            "engine frame median %.2f ms, bare GL reference median %.2f ms, ratio %.2f (goal <= "
            "1.05)\n",
            ours, ref, ours / ref);
    std::printf(
        "peak resident memory %.1f MB (engine and reference in one process: tools/measure-frames "
        "gives the engine's own over the reference's), heap allocations per steady engine frame "
        "%.2f (goal 0)\n",
        static_cast<double>(usage.ru_maxrss) / 1024.0, g_allocsPerFrame);
    g_window.reset();
    return 0;
}
