// The emberclutch executable: plays the game (windowed or headless) and hosts the save and
// content tools.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/ContentCheck.h"
#include "app/HeadlessRun.h"
#include "app/SaveTool.h"

namespace {

void SayNotAvailable(const char* what) {
    std::cerr << "emberclutch: " << what << " is not available yet; ignored\n";
}

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    if (auto code = ParseCommandLine(argc, argv, cl)) return *code;

    switch (cl.mode) {
        case CommandLine::Mode::ContentCheck: return RunContentCheck(cl.contentDir);
        case CommandLine::Mode::SaveTool: return RunSaveTool(cl.saveArgs, cl.savePath);
        case CommandLine::Mode::Play: break;
    }

    if (!cl.platform.empty()) SayNotAvailable("--platform");
    if (cl.autoplay) SayNotAvailable("--autoplay");
    if (cl.levels) SayNotAvailable("--levels");
    if (!cl.inputScript.empty()) SayNotAvailable("--input");
    if (!cl.screenshots.empty()) SayNotAvailable("--screenshot-at");

    if (!cl.headless) {
        if (!DisplayAvailable()) {
            std::cerr << "emberclutch: no display found; run with --headless --seconds S to play without a window\n";
            return 1;
        }
        std::cerr << "emberclutch: the windowed player is not available yet; run with --headless --seconds S\n";
        return 1;
    }
    if (!cl.seconds) {
        std::cerr << "emberclutch: --levels is not available yet, so a headless run needs --seconds S\n";
        return 2;
    }
    return RunHeadless(cl);
}
