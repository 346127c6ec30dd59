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
#include "app/SimRun.h"
#include "app/WindowedMain.h"

namespace {

// Only reports the option on stderr; the caller carries on as if it had not been given.
void SayNotAvailable(const char* what) {
    std::cerr << "emberclutch: " << what << " is not available yet; ignored\n";
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    // A value here is an exit code, so parsing alone can end the program before any mode is looked
    // at.
    if (auto code = ParseCommandLine(argc, argv, cl)) return *code;

    // The tool modes return from inside the switch, so the headless and window choices below apply
    // to Play alone.
    switch (cl.mode) {
        case CommandLine::Mode::ContentCheck:
            return RunContentCheck(cl.contentDir);
        case CommandLine::Mode::SaveTool:
            return RunSaveTool(cl.saveArgs, cl.savePath);
        case CommandLine::Mode::Sim:
            return RunSim(cl);
        case CommandLine::Mode::Play:
            break;
    }

    if (cl.headless && !cl.screenshots.empty()) SayNotAvailable("--screenshot-at without a window");

    if (!cl.headless) return RunWindowedPlayer(cl);
    return RunHeadless(cl);
}
