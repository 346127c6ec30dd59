#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

namespace ec {

// One raw happening from a device, before the input layer turns it into per-frame state. Positions
// are screen pixels with y from the bottom. `id` is the mouse button (0 left, 1 right, 2 middle)
// or the touch finger.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp };
    enum class Source { Mouse, Touch };

    Type type = Type::PointerMove;
    Source source = Source::Mouse;
    int id = 0;
    glm::vec2 position{0.f};
    KeyCode key = KeyCode::None;

    bool isPointer() const { return type != Type::KeyDown && type != Type::KeyUp; }
};

// Where raw events come from: the SDL window, a replayed script, a test. Poll appends the events
// that happened since the last call.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace ec
