// The game in a web page (browser build): the page passes the command line (see
// app/web/index.html), the session is set up as for the windowed player, and the browser's
// animation frames run it.

#include <iostream>

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/app/Engine.h"
#include "engine/app/WebRun.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    CommandLine cl;
    if (auto code = ParseCommandLine(argc, argv, cl)) return *code;

    // A phone where the browser reports a touch screen, a desktop otherwise.
    ec::Application::SetWebTouchScreen(ec::WebTouchScreen());

    // Everything below lives as long as the page: main returns while the frames go on.
    auto* session = new GameSession;
    if (auto code = session->Open(cl, false)) {
        ec::ShowWebError("The game cannot start; the browser's console says why");
        return *code;
    }
    ec::Engine& engine = session->engine();
    if (cl.autoplay) {
        auto* bot = new AutoplayBot;
        if (ec::InputSystem* input = engine.GetSubsystem<ec::InputSystem>()) bot->Attach(*input);
    }
    std::string error;
    if (!ec::StartWebRun(engine, {}, error)) {
        std::cerr << "emberclutch: " << error << "\n";
        ec::ShowWebError("The game cannot run in this browser: " + error);
        return 1;
    }
    return 0;
}
