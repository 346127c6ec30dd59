#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace ec {

class GameObject;

enum class PointerEventKind : uint8_t { Down, Up, Click, BeginDrag, Drag, EndDrag };

// What a pointer handler is told. Positions are screen pixels, y up from the bottom.
struct PointerEventData {
    glm::vec2 position{0.f};
    glm::vec2 pressPosition{0.f};
    glm::vec2 delta{0.f};                // since the previous pointer event
    GameObject* pointerPress = nullptr;  // object that took the press
    GameObject* hit = nullptr;           // object under the pointer at the press (or the release)
    bool dragging = false;
    bool eligibleForClick = false;
};

// Implemented by components that take pointer events. The event system hands an event to the
// nearest object, from the one hit upwards, with a component that handles that kind, and there
// to every such component in component order.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointer(PointerEventKind kind) const = 0;
    virtual void OnPointerEvent(PointerEventKind kind, PointerEventData& data) = 0;
};

}  // namespace ec
