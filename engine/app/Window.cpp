#include "engine/app/Window.h"

#include <string>
#include <vector>

#include <SDL.h>

namespace ec {

namespace {
struct Attempt {
    bool gles;
    int samples;
};

// Makes the window and its context, trying multisampling and desktop GL first. False when no
// combination works with the GL library SDL has picked.
bool OpenWindowAndContext(const WindowSettings& s, SDL_Window*& window, void*& context, bool& gles,
                          int& msaaSamples) {
    std::vector<Attempt> attempts;
    for (bool es : {false, true}) {
        if (s.msaaSamples > 0) attempts.push_back({es, s.msaaSamples});
        attempts.push_back({es, 0});
    }
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            a.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  s.width, s.height, flags);
        if (!window) continue;
        context = SDL_GL_CreateContext(window);
        if (context) {
            gles = a.gles;
            int samples = 0;
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
            msaaSamples = samples;
            return true;
        }
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& s, std::string& error) {
    // Touches arrive as touches; the input layer decides how they map to the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // On X11 the context comes through EGL first: with Mesa's software driver a multisampled
    // window is 35-45 ms quicker to make that way than through GLX, most of it in choosing the
    // visual. SDL settles this when its video starts, so GLX, the fallback for drivers without
    // EGL, means starting it again. A player's own SDL_VIDEO_X11_FORCE_EGL still decides.
    const bool eglAsked = SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1") == SDL_TRUE;
    for (bool viaEgl : {true, false}) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot open the display: ") + SDL_GetError();
            return nullptr;
        }
        // When the display cannot be reached SDL falls back to drivers that show nothing; a
        // player nobody can see is no player, unless someone asked for such a driver on purpose.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* requested = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            error = "cannot open the display";
            return nullptr;
        }
        std::unique_ptr<Window> w(new Window());
        if (OpenWindowAndContext(s, w->window_, w->context_, w->gles_, w->msaaSamples_)) {
            SDL_GL_MakeCurrent(w->window_, w->context_);
            w->SetVsync(s.vsync);
            return w;
        }
        if (!viaEgl || !eglAsked || driver != "x11") {
            error =
                std::string("cannot create an OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError();
            return nullptr;  // the destructor shuts SDL's video down again
        }
        w.reset();  // shuts SDL's video down for the next round
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    }
    return nullptr;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}
int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}
float Window::pixelScale() const {
    const int w = width();
    // Drawable pixels per window unit: a window 1080 wide with a 2160 pixel drawable gives 2. A
    // zero width yields 1 instead of a division by zero.
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.f;
}

void Window::SetSize(int w, int h) {
    if (w > 0 && h > 0) SDL_SetWindowSize(window_, w, h);
}

void Window::SetVsync(bool on) {
    // Adaptive vsync first, then plain; without either the run loop paces itself.
    if (on) {
        // SDL returns nonzero for an unsupported interval, so 1 is tried only when -1 is refused,
        // and vsync_ ends up false when both are.
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
    }
}

}  // namespace ec
