#include "engine/app/WebRun.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/HtmlInput.h"
#include "engine/input/InputSession.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/CanvasDrawLists.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/UiSystem.h"

namespace ec {

namespace {

// Browsers start an AudioContext only from a gesture, and a touch counts once it ends (not on
// touchstart). Until then OpenAL's context is suspended: effects played meanwhile wait in it and
// sound when it resumes.
// clang-format off
EM_JS(void, ec_web_install_audio_unlock, (), {
    Module['audioContexts'] = function() {
        var out = [];
        if (typeof AL != 'undefined' && AL.contexts)
            for (var id in AL.contexts)
                if (AL.contexts[id] && AL.contexts[id].audioCtx) out.push(AL.contexts[id].audioCtx);
        return out;
    };
    function resume() {
        if (document.hidden) return;
        Module['audioContexts']().forEach(function(c) { if (c.state != 'running') c.resume(); });
    }
    ['touchend', 'mouseup', 'keydown', 'click'].forEach(function(type) {
        window.addEventListener(type, resume, true);
    });
    // For the page and its tests: the sound's state ("none" without a device).
    Module['audioState'] = function() {
        var c = Module['audioContexts']();
        return c.length ? c[0].state : 'none';
    };
});
// clang-format on

// A hidden page pauses its sound; shown again, the sound goes on if a gesture has started it.
// clang-format off
EM_JS(void, ec_web_pause_sound, (int paused), {
    if (!Module['audioContexts']) return;
    Module['audioContexts']().forEach(function(c) {
        if (paused) c.suspend();
        else if (navigator.userActivation && navigator.userActivation.hasBeenActive) c.resume();
    });
});
// clang-format on

// Tells the player on the page why the game cannot run.
// clang-format off
EM_JS(void, ec_web_show_error, (const char* text), {
    Module['failed'] = true;
    var status = document.getElementById('status');
    if (status) { status.textContent = UTF8ToString(text); status.style.display = ""; }
});
// clang-format on

// The first drawn frame is marked on the page's timeline (navigation to first frame), and the
// frame count is kept where the page can read it.
// clang-format off
EM_JS(void, ec_web_frame_drawn, (int frames), {
    if (frames == 1 && typeof performance != 'undefined' && performance.mark)
        performance.mark('emberclutch-first-frame');
    Module['framesDrawn'] = frames;
});
// clang-format on

// clang-format off
EM_JS(int, ec_web_touch_screen, (),
      { return (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) ? 1 : 0; });
// clang-format on

struct WebRun {
    Engine* engine = nullptr;
    std::string canvas;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GLRenderer> renderer;
    std::vector<const UiDrawList*> uiLists;  // kept between frames: no allocation once settled
    HtmlInput input;
    InputSession session;
    std::unique_ptr<OpenAlAudioBackend> openAl;
    int width = 0, height = 0;
    double lastMs = 0.0;
    int frames = 0;
};

WebRun* g_run = nullptr;

// Sizes the drawing buffer to the canvas's CSS size at the device pixel ratio.
void FitCanvas(WebRun& run) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(run.canvas.c_str(), &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w != run.width || h != run.height) {
        emscripten_set_canvas_element_size(run.canvas.c_str(), w, h);
        run.width = w;
        run.height = h;
    }
    run.input.SetSurface(static_cast<float>(cssW), static_cast<float>(cssH), w, h);
    Screen::SetSize(w, h);
    if (UiSystem* ui = UiSystem::Current())
        ui->SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
}

void Tick(void*) {
    WebRun& run = *g_run;
    FitCanvas(run);
    const double now = emscripten_get_now();
    // A hidden tab gets no frames; coming back must not turn the pause into one huge step.
    const double dt = std::min((now - run.lastMs) / 1000.0, 0.1);
    run.lastMs = now;
    run.engine->Frame(dt > 0.0 ? dt : 1.0 / 60.0);
    ec_web_frame_drawn(++run.frames);
    if (run.engine->quitRequested()) emscripten_cancel_main_loop();
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    HtmlInput::TouchPhase phase = HtmlInput::TouchPhase::Move;
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            phase = HtmlInput::TouchPhase::Start;
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            phase = HtmlInput::TouchPhase::End;
            break;
        case EMSCRIPTEN_EVENT_TOUCHCANCEL:
            phase = HtmlInput::TouchPhase::Cancel;
            break;
        default:
            break;
    }
    HtmlInput::TouchPoint points[32];
    const int count = std::min(e->numTouches, 32);
    for (int i = 0; i < count; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        points[i] = {t.identifier, static_cast<float>(t.targetX), static_cast<float>(t.targetY),
                     t.isChanged != 0};
    }
    g_run->input.Touch(phase, points, count);
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events from the game's touches
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        g_run->input.MouseMove(x, y);
    else
        g_run->input.MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, e->button, x, y);
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    ec_web_pause_sound(e->hidden ? 1 : 0);
    // No frames come while hidden; the first one after must not count the pause as its step.
    if (!e->hidden) g_run->lastMs = emscripten_get_now();
    return EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    // Keys the game does not know stay the browser's (reload, developer tools, ...).
    return g_run->input.Key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->repeat != 0) ? EM_TRUE
                                                                                       : EM_FALSE;
}

}  // namespace

bool StartWebRun(Engine& engine, const WebRunOptions& options, std::string& error) {
    auto run = std::make_unique<WebRun>();
    run->engine = &engine;
    run->canvas = options.canvas;

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_TRUE;  // as the desktop window (4x MSAA)
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    run->context = emscripten_webgl_create_context(run->canvas.c_str(), &attributes);
    if (run->context <= 0) {
        error = "this browser has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(run->context);
    run->renderer = std::make_unique<GLRenderer>(true);
    if (!run->renderer->ok()) {
        error = "the renderer cannot start: " + run->renderer->error();
        return false;
    }

    GLRenderer* renderer = run->renderer.get();
    WebRun* state = run.get();
    engine.AddPhaseHandler(FramePhase::Render, [renderer, state] {
        CollectCanvasDrawLists(state->uiLists);
        renderer->Render(state->width, state->height, state->uiLists);
    });

    // Input: touches are fingers; on a touch screen the mouse drives finger 0 as well.
    if (InputSystem* input = engine.GetSubsystem<InputSystem>()) {
        if (!run->session.Start(*input, &run->input, {}, {}, Application::isMobilePlatform(),
                                error))
            return false;
        input->SetTouchSupported(WebTouchScreen());
    }
    InstallPointerFeed(engine);
    const char* target = run->canvas.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);

    // Sound: OpenAL when the browser has Web Audio, else silence (said once).
    std::string audioError;
    run->openAl = OpenAlAudioBackend::Open(audioError);
    if (!run->openAl) Log::Write("Sound is off: " + audioError);
    if (AudioSystem* audio = engine.GetSubsystem<AudioSystem>(); audio && run->openAl)
        audio->SetBackend(run->openAl.get());
    InstallWebAudioUnlock();

    g_run = run.release();  // lives as long as the page
    FitCanvas(*g_run);
    g_run->lastMs = emscripten_get_now();
    emscripten_set_main_loop_arg(Tick, nullptr, 0, EM_FALSE);
    return true;
}

void InstallWebAudioUnlock() {
    static bool installed = false;
    if (!installed) ec_web_install_audio_unlock();
    installed = true;
}

void ShowWebError(const std::string& text) {
    ec_web_show_error(text.c_str());
}

bool WebTouchScreen() {
    return ec_web_touch_screen() != 0;
}

}  // namespace ec
