#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/input/InputEvent.h"

namespace ec {

struct TimedInputEvent {
    double time = 0.0;  // real seconds since the start of the run
    InputEvent event;
};

// A timed list of input events: what `--input` replays and `--record` writes.
//
//   {"screen": [540, 960], "events": [
//     {"time": 0.50, "type": "down", "x": 270, "y": 300},
//     {"time": 0.60, "type": "move", "x": 320, "y": 300},
//     {"time": 0.70, "type": "up", "x": 320, "y": 300},
//     {"time": 1.00, "type": "keydown", "key": "Space"}]}
//
// Types: down, move, up, cancel, keydown, keyup. "source" is "mouse" (default) or "touch", "id" the
// button or finger (default 0). Positions are pixels with y from the bottom of a screen of size
// "screen" (default: the current screen), rescaled to the screen the script is replayed on.
struct InputScript {
    glm::vec2 screen{0.f};
    std::vector<TimedInputEvent> events;  // in time order

    // False with a reason naming the event. A recording cut off mid-file (the player crashed)
    // still reads up to its last complete event.
    static bool Parse(const std::string& text, InputScript& out, std::string& error);
    // Reads at most kMaxBytes; a longer file is refused.
    static bool Load(const std::string& path, InputScript& out, std::string& error);
    static constexpr size_t kMaxBytes = 64u * 1024 * 1024;

    static nlohmann::json EventToJson(const TimedInputEvent& e);
};

// Replays a script through the input layer: each event is delivered at the first input step at or
// after its time.
class ScriptedInput final : public InputBackend {
public:
    explicit ScriptedInput(InputScript script);
    void Poll(std::vector<InputEvent>& out) override;
    bool finished() const { return next_ >= script_.events.size(); }

private:
    InputScript script_;
    size_t next_ = 0;
};

}  // namespace ec
