#include "engine/app/WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <SDL.h>
#include <sys/resource.h>

#include "engine/app/Engine.h"
#include "engine/app/ScaledRenderTarget.h"
#include "engine/app/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSession.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/CanvasDrawLists.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/UiSystem.h"

namespace ec {

namespace {

// Captures asked for during a frame are written once that frame has been drawn.
class FrameCapture final : public ScreenCaptureBackend {
public:
    void Capture(const std::string& path) override { pending.push_back(path); }
    std::vector<std::string> pending;
};

void WriteCaptures(FrameCapture& capture, const GLRenderer& renderer, int w, int h) {
    if (capture.pending.empty()) return;
    std::vector<uint8_t> pixels;
    renderer.ReadPixels(w, h, pixels);
    for (const auto& path : capture.pending) {
        std::string error;
        if (ScreenCapture::WritePng(path, w, h, pixels, error))
            Log::Write("Screenshot saved: " + path);
        else
            Log::Error("emberclutch: " + error);
    }
    capture.pending.clear();
}

}  // namespace

namespace {

struct FrameTime {
    int64_t frame;
    float ms;
    int objects;  // drawn
};

// One line per frame, "frame milliseconds objects", then "# peak_rss_kb N".
void WriteFrameTimes(const std::string& path, const std::vector<FrameTime>& frameTimes) {
    std::ofstream out(path);
    for (const FrameTime& f : frameTimes) out << f.frame << ' ' << f.ms << ' ' << f.objects << '\n';
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << "# peak_rss_kb " << usage.ru_maxrss << '\n';
    if (!out) Log::Error("emberclutch: could not write the frame times to " + path);
}

}  // namespace

int RunWindowed(Engine& engine, Window& window, const WindowedRunOptions& options) {
    // What the render phase needs, shared with its handler: the engine keeps handlers for its whole
    // life, so the handler must find the renderer gone, not dangling, once this run returns.
    struct RenderState {
        std::unique_ptr<GLRenderer> renderer;
        FrameCapture capture;
        std::vector<std::pair<double, std::string>> shots;
        std::vector<const UiDrawList*> uiLists;  // kept between frames: no allocation once settled
        size_t nextShot = 0;
        int width = 0, height = 0;                   // the size the game draws at
        int windowWidth = 0, windowHeight = 0;       // the window's drawable
        std::unique_ptr<ScaledRenderTarget> scaled;  // while the game draws at a size of its own
    };
    auto state = std::make_shared<RenderState>();
    state->renderer = std::make_unique<GLRenderer>(window.gles());
    if (!state->renderer->ok()) {
        Log::Error("emberclutch: the renderer cannot start: " + state->renderer->error());
        return 1;
    }
    const auto stepDone = [&options](const char* step) {
        if (options.stepDone) options.stepDone(step);
    };
    stepDone("renderer");
    ScreenCapture::SetBackend(&state->capture);
    state->shots = options.screenshots;
    std::sort(state->shots.begin(), state->shots.end());

    engine.AddPhaseHandler(FramePhase::Render, [state] {
        if (!state->renderer) return;
        // Screenshots asked for on the command line: the first frame at or after their time.
        while (state->nextShot < state->shots.size() &&
               Time::time() + 1e-4 >= state->shots[state->nextShot].first)
            state->capture.Capture(state->shots[state->nextShot++].second);
        CollectCanvasDrawLists(state->uiLists);
        const bool scaled = state->scaled && state->scaled->active();
        if (scaled) state->scaled->Bind();
        state->renderer->Render(state->width, state->height, state->uiLists);
        if (scaled) state->scaled->Present(state->windowWidth, state->windowHeight);
        // Captures hold what the window shows.
        WriteCaptures(state->capture, *state->renderer, state->windowWidth, state->windowHeight);
    });

    // Input: the mouse and touch screen, or a replayed script; optionally recorded.
    InputSystem* input = engine.GetSubsystem<InputSystem>();
    SdlInput sdlInput;
    InputSession session;
    if (input) {
        std::string error;
        if (!session.Start(*input, &sdlInput, options.inputScript, options.recordPath,
                           options.touchPlatform, error)) {
            Log::Error("emberclutch: " + error);
            ScreenCapture::SetBackend(nullptr);
            return 2;
        }
        input->SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    }

    // The pointer reaches the UI right after the input step, before any game code reads it.
    InstallPointerFeed(engine);

    stepDone("input");

    // Sound: OpenAL when a device opens, else silence (said once) and the game runs on.
    AudioSystem* audio = engine.GetSubsystem<AudioSystem>();
    std::string audioError;
    std::unique_ptr<OpenAlAudioBackend> openAl = OpenAlAudioBackend::Open(audioError);
    if (!openAl) Log::Write("Sound is off: " + audioError);
    if (audio && openAl) audio->SetBackend(openAl.get());
    stepDone("sound");

    // Vibration: a connected game controller rumbles in its place.
    GamepadHaptics haptics;
    HapticsBackend* previousHaptics = Haptics::backend();
    if (!previousHaptics) Haptics::SetBackend(&haptics);
    // The rendering size the game asks for: drawn at that size and stretched over the window,
    // which keeps the size the player gave it. Asking for the window's own size draws straight
    // into it again.
    std::optional<std::pair<int, int>> requestedSize;
    Application::SetResolutionHandler(
        [&requestedSize](int w, int h, bool) { requestedSize = std::make_pair(w, h); });
    state->scaled = std::make_unique<ScaledRenderTarget>(window.gles());

    using Clock = std::chrono::steady_clock;
    int appliedVsync = window.vsync() ? 1 : 0;
    // SDL keeps the screen awake while a window is open unless told otherwise.
    int appliedSleep =
        SDL_IsScreenSaverEnabled() ? Application::kSystemSetting : Application::kNeverSleep;
    auto last = Clock::now();
    // Frame times when asked for: engine frame number, wall milliseconds and objects drawn, kept
    // in a buffer made once (ten minutes at 60 frames a second before it grows) and written at
    // the end.
    std::vector<FrameTime> frameTimes;
    if (!options.frameTimesPath.empty()) frameTimes.reserve(36000);
    bool running = true;
    while (running && !engine.quitRequested()) {
        const auto frameStart = Clock::now();
        SDL_Event e;
        state->windowWidth = window.drawableWidth();
        state->windowHeight = window.drawableHeight();
        if (requestedSize) {
            const auto [w, h] = *requestedSize;
            requestedSize.reset();
            std::string error;
            if (w == state->windowWidth && h == state->windowHeight)
                state->scaled->Release();
            else if (!state->scaled->Resize(w, h, error))
                Log::Error("emberclutch: the game keeps the window's size: " + error);
        }
        const bool scaled = state->scaled->active();
        state->width = scaled ? state->scaled->width() : state->windowWidth;
        state->height = scaled ? state->scaled->height() : state->windowHeight;
        Screen::SetSize(state->width, state->height);
        if (UiSystem* ui = UiSystem::Current())
            ui->SetScreenSize(
                {static_cast<float>(state->width), static_cast<float>(state->height)});
        sdlInput.SetSurface(window.width(), window.height(), state->width, state->height);
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            sdlInput.Handle(e);
        }
        if (!running) break;

        const auto now = Clock::now();
        // A long stall (a dragged window, a debugger) must not turn into one huge step.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        if (options.fixedStep)
            engine.Frame(static_cast<float>(*options.fixedStep));
        else
            engine.Frame(dt > 0.f ? dt : 1.f / 60.f);
        const bool firstFrame = Time::frameCount() == 1;
        if (firstFrame) stepDone("first draw");
        window.SwapBuffers();
        if (firstFrame) stepDone("first swap");
        if (!options.frameTimesPath.empty())
            frameTimes.push_back(
                {Time::frameCount(),
                 std::chrono::duration<float, std::milli>(Clock::now() - frameStart).count(),
                 state->renderer ? state->renderer->stats().objects : 0});

        if (options.seconds && Time::time() >= *options.seconds) break;
        // The game's display settings: vertical sync, else its target rate (60 by default), and
        // whether the screen may dim.
        if (Application::vSyncCount() != appliedVsync) {
            appliedVsync = Application::vSyncCount();
            window.SetVsync(appliedVsync > 0);
        }
        if (Application::sleepTimeout() != appliedSleep) {
            appliedSleep = Application::sleepTimeout();
            if (appliedSleep == Application::kNeverSleep)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        }
        if (!window.vsync()) {
            const int fps =
                Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
        }
    }
    if (!options.frameTimesPath.empty()) WriteFrameTimes(options.frameTimesPath, frameTimes);
    Application::SetResolutionHandler({});
    if (Haptics::backend() == &haptics) Haptics::SetBackend(previousHaptics);
    if (audio) audio->SetBackend(nullptr);
    ScreenCapture::SetBackend(nullptr);
    state->scaled.reset();
    state->renderer.reset();
    return 0;
}

}  // namespace ec
