#pragma once

#include <glm/vec2.hpp>

namespace ec {

class SubsystemHost;
class EventSystem;
class InputSystem;

// Hands the polled pointer to the UI once per frame, after the input step: mouse button 0 (which
// the first touch drives on phones) as press, moves while held, and release, at the mouse
// position in window pixels (y from the bottom, as the event system expects).
class PointerFeed {
public:
    void Update(const InputSystem& input, EventSystem& events);

private:
    bool held_ = false;
    glm::vec2 last_{0.f};
};

// Feeds the current input system's pointer to the current UI every frame, right after the input
// step (handlers run in the order they were added, after the input system's own).
void InstallPointerFeed(SubsystemHost& engine);

}  // namespace ec
