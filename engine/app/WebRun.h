#pragma once

#include <string>

namespace ec {

class Engine;

struct WebRunOptions {
    std::string canvas = "#canvas";  // CSS selector of the page's canvas
};

// Plays `engine` in the page (browser build only): a WebGL 2 context on the canvas, drawn by the
// GL renderer at the canvas's CSS size × the device pixel ratio, touch, mouse and keys through
// html5.h, OpenAL sound (started by the first gesture, as browsers require), and the browser's
// animation frames driving Engine::Frame. Returns at once with the loop installed (true), or false
// with a reason when there is no WebGL 2. The engine must live as long as the page.
bool StartWebRun(Engine& engine, const WebRunOptions& options, std::string& error);

// Starts the page's sound (OpenAL's Web Audio context) at the first gesture that allows it and
// gives the page Module.audioState(). StartWebRun does this itself.
void InstallWebAudioUnlock();

// Shows why the game cannot run where the page shows its loading state.
void ShowWebError(const std::string& text);

// Whether the browser reports a touch screen.
bool WebTouchScreen();

}  // namespace ec
