#pragma once

#include <memory>

namespace ec {

class Engine;

// The display of a run without a window. A rendering size the game asks for
// (Application::SetResolution) becomes the screen size at the start of the next frame, for screen
// maths and the UI alike, as a phone's display takes a new size between frames. While none is
// installed, requests are only remembered and the screen keeps its size.
class HeadlessDisplay {
public:
    explicit HeadlessDisplay(Engine& engine);
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

private:
    struct Request {
        bool alive = true;
        bool pending = false;
        int width = 0, height = 0;
    };
    // Shared with the engine's frame handler, which outlives this display.
    std::shared_ptr<Request> request_;
};

}  // namespace ec
