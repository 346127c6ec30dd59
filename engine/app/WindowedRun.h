#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ec {

class Engine;
class Window;

struct WindowedRunOptions {
    std::optional<double> seconds;  // stop after this much game time
    std::vector<std::pair<double, std::string>>
        screenshots;             // capture the frame at these game times
    bool touchPlatform = false;  // report touches (the mouse drives touch 0) as a phone would
    std::string inputScript;     // replay this script instead of reading the mouse
    std::string recordPath;      // write the input played to this file
    // Advance the game by exactly this step every frame, however long the frame took: the same
    // game time shows the same picture on a fast and a slow machine (captures, smoke tests).
    std::optional<double> fixedStep;
    // Write each frame's wall time (the work from input to the buffer swap, not the wait for the
    // next frame) and the peak resident memory to this file when the run ends
    // (tools/measure-frames).
    std::string frameTimesPath;
    // Told when each step of bringing the first frame up has ended ("renderer", "input",
    // "sound", "first draw", "first swap"), for start-up timing.
    std::function<void(const char*)> stepDone;
};

// Plays `engine` in `window`: real-time frames at the display's rate (60 per second when vsync is
// unavailable), drawn by the GL renderer, with SDL input and OpenAL sound. Returns when the window
// is closed, the game asks to quit or `seconds` of game time have passed; the exit code.
int RunWindowed(Engine& engine, Window& window, const WindowedRunOptions& options);

}  // namespace ec
