/*
 * Answers game code's input queries from the current InputSystem; only SetMultiTouchEnabled writes
 * to it. Without a current system, buttons, keys and touches read as idle and the mouse position
 * as zero, so callers need no check of their own. Button and key queries share two lookup helpers
 * that return null for a bad index, which reads as false.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace ec {

namespace {
const InputSystem::Buttons* MouseButton(int button) {
    const InputSystem* s = InputSystem::Current();
    // The range is tested before the cast, which would turn -1 into a huge index.
    if (!s || button < 0 || button >= InputSystem::kMouseButtons) return nullptr;
    return &s->mouse[static_cast<size_t>(button)];
}
const InputSystem::Buttons* Key(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    // None and Count are bounds here, not keys.
    if (!s || key <= KeyCode::None || key >= KeyCode::Count) return nullptr;
    return &s->keys[static_cast<size_t>(key)];
}
// Gives touches() something to refer to that outlives the call.
const std::vector<Touch> kNoTouches;
}  // namespace

bool Input::GetMouseButton(int button) {
    const auto* b = MouseButton(button);
    return b && b->held;
}
bool Input::GetMouseButtonDown(int button) {
    const auto* b = MouseButton(button);
    return b && b->down;
}
bool Input::GetMouseButtonUp(int button) {
    const auto* b = MouseButton(button);
    return b && b->up;
}
glm::vec3 Input::mousePosition() {
    const InputSystem* s = InputSystem::Current();
    return s ? glm::vec3(s->mousePosition, 0.f) : glm::vec3(0.f);
}

const std::vector<Touch>& Input::touches() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->touches : kNoTouches;
}
int Input::touchCount() { return static_cast<int>(touches().size()); }
Touch Input::GetTouch(int index) {
    const auto& t = touches();
    // A bad index gives a default Touch, which looks like finger 0 in phase Began, so compare with
    // touchCount first.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
bool Input::touchSupported() {
    const InputSystem* s = InputSystem::Current();
    return s && s->touchSupported();
}
bool Input::multiTouchEnabled() {
    const InputSystem* s = InputSystem::Current();
    // Reads as enabled when there is no input system.
    return !s || s->multiTouchEnabled;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    if (InputSystem* s = InputSystem::Current()) s->multiTouchEnabled = enabled;
}

bool Input::GetKey(KeyCode key) {
    const auto* k = Key(key);
    return k && k->held;
}
bool Input::GetKeyDown(KeyCode key) {
    const auto* k = Key(key);
    return k && k->down;
}
bool Input::GetKeyUp(KeyCode key) {
    const auto* k = Key(key);
    return k && k->up;
}
bool Input::anyKey() {
    const InputSystem* s = InputSystem::Current();
    if (!s) return false;
    for (const auto& k : s->keys)
        if (k.held) return true;
    // Mouse buttons count as keys here.
    for (const auto& b : s->mouse)
        if (b.held) return true;
    return false;
}
bool Input::anyKeyDown() {
    const InputSystem* s = InputSystem::Current();
    if (!s) return false;
    for (const auto& k : s->keys)
        if (k.down) return true;
    for (const auto& b : s->mouse)
        if (b.down) return true;
    return false;
}

}  // namespace ec
