#pragma once

#include <memory>

namespace ec {
class Engine;
}

// Measures how long the game takes to come up, from process start (the executable's static
// initialisation, just after the dynamic loader is done) to the first finished frame (drawn and
// shown in the windowed player) and to the first frame in which the start button can be pressed.
// Written once to the trace as {"kind":"startup", ...} and as a line on stderr. The epoch time
// of process start lets a script that launched the process add the loader's share
// (tools/measure-startup).
class StartupTimes {
public:
    explicit StartupTimes(ec::Engine& engine);

    // Notes that a step of start-up has ended (the window open, the content loaded), for the
    // record; before or after the measuring starts.
    static void Mark(const char* step);

private:
    struct State;
    std::shared_ptr<State> state_;  // shared with the engine's frame handler
};
