#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace ec {

struct WindowSettings {
    int width = 540;   // window units; the drawable may be larger on high-DPI screens
    int height = 960;
    std::string title = "Emberclutch";
    bool vsync = true;
    int msaaSamples = 4;  // 0 for none; falls back to none when the driver has no multisampling
    bool hidden = false;  // benchmarks draw without showing anything
};

// The desktop window with its OpenGL context (3.3 core; GLES 3.0 where that is what the
// platform offers). Owns SDL's video subsystem for as long as it lives.
class Window {
public:
    // Null with a reason when there is no display or no usable GL.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SwapBuffers();
    // Size in window units and in drawable pixels.
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawable pixels per window unit (2 on a typical high-DPI screen).
    float pixelScale() const;

    // The rendering size asked for by the game (applied to the window).
    void SetSize(int width, int height);

    bool gles() const { return gles_; }
    int msaaSamples() const { return msaaSamples_; }
    bool vsync() const { return vsync_; }
    void SetVsync(bool on);
    SDL_Window* sdl() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    int msaaSamples_ = 0;
    bool vsync_ = false;
};

}  // namespace ec
