#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/InputRecorder.h"

namespace ec {

namespace {
InputSystem* g_current = nullptr;

const bool kRegistered =
    RegisterSubsystem([](SubsystemHost& e) { return std::make_unique<InputSystem>(e); });

int PointerKey(const InputEvent& e) {
    return (e.source == InputEvent::Source::Touch ? 1 << 16 : 0) | e.id;
}
int KeyKey(KeyCode k) {
    return 2 << 16 | static_cast<int>(k);
}
}  // namespace

InputSystem::InputSystem(SubsystemHost& engine) {
    (void)kRegistered;
    g_current = this;
    // A frame's events (the two lists trade places each frame) fit without growing.
    constexpr size_t kEventRoom = 64;
    incoming_.reserve(kEventRoom);
    deferred_.reserve(kEventRoom);
    engine.AddPhaseHandler(FramePhase::Input, [this] { Poll(); });
}

InputSystem::~InputSystem() {
    if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::Current() {
    return g_current;
}

void InputSystem::BeginFrame() {
    for (auto& b : mouse) b.down = b.up = false;
    for (auto& k : keys) k.down = k.up = false;
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.f, 0.f};
    }
    changedPointers_.clear();
}

void InputSystem::Poll() {
    BeginFrame();
    incoming_.clear();
    incoming_.swap(deferred_);
    if (backend_) backend_->Poll(incoming_);
    if (extraSource_) extraSource_->Poll(incoming_);
    incoming_.insert(incoming_.end(), pushed_.begin(), pushed_.end());
    pushed_.clear();

    // Keys (pointer or key) with an event already held back this frame: later events for them wait
    // too, so their order is kept.
    std::vector<int> held;
    for (const InputEvent& e : incoming_) {
        const int k = e.isPointer() ? PointerKey(e) : KeyKey(e.key);
        if (std::find(held.begin(), held.end(), k) != held.end() || !Apply(e)) {
            if (std::find(held.begin(), held.end(), k) == held.end()) held.push_back(k);
            deferred_.push_back(e);
            continue;
        }
        if (recorder_) recorder_->Record(e);
    }
}

bool InputSystem::PressMouse(int button, bool press, glm::vec2 at) {
    if (button < 0 || button >= kMouseButtons) return true;
    Buttons& b = mouse[static_cast<size_t>(button)];
    if (b.held == press) return true;  // nothing changes
    // A press and its release may share a frame (both edges show, the button ends up); whatever
    // follows a release waits for the next frame, so no edge is lost or seen out of order.
    if (b.up) return false;
    if (std::find(changedPointers_.begin(), changedPointers_.end(), button) ==
        changedPointers_.end())
        changedPointers_.push_back(button);
    b.held = press;
    (press ? b.down : b.up) = true;
    mousePosition = at;
    return true;
}

bool InputSystem::TouchEvent(InputEvent::Type type, int finger, glm::vec2 at) {
    auto it = std::find_if(touches.begin(), touches.end(), [finger](const Touch& t) {
        return t.fingerId == finger && t.phase != TouchPhase::Ended &&
               t.phase != TouchPhase::Canceled;
    });
    const int key = 1 << 16 | finger;
    const bool changed =
        std::find(changedPointers_.begin(), changedPointers_.end(), key) != changedPointers_.end();
    switch (type) {
        case InputEvent::Type::PointerDown: {
            if (it != touches.end()) return true;
            // A finger that lifted this frame cannot come down again until the next one.
            if (changed) return false;
            if (!multiTouchEnabled && !touches.empty()) return true;
            changedPointers_.push_back(key);
            touches.push_back({finger, at, {0.f, 0.f}, TouchPhase::Began});
            return true;
        }
        case InputEvent::Type::PointerMove:
            if (it == touches.end()) return true;
            it->deltaPosition += at - it->position;
            it->position = at;
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            return true;
        case InputEvent::Type::PointerUp:
        case InputEvent::Type::PointerCancel:
            if (it == touches.end()) return true;
            if (changed) return false;
            changedPointers_.push_back(key);
            it->deltaPosition += at - it->position;
            it->position = at;
            it->phase =
                type == InputEvent::Type::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        default:
            return true;
    }
}

bool InputSystem::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    if (!e.isPointer()) {
        if (e.key == KeyCode::None || e.key >= KeyCode::Count) return true;
        Buttons& k = keys[static_cast<size_t>(e.key)];
        const bool press = e.type == T::KeyDown;
        if (k.held == press) return true;
        if (k.up) return false;  // as for mouse buttons: press and release share a frame, no more
        k.held = press;
        (press ? k.down : k.up) = true;
        return true;
    }

    if (e.source == InputEvent::Source::Mouse) {
        // In phone mode the left button is finger 0: both must be able to change this frame.
        if (touchEmulation_ && e.id == 0 && e.type != T::PointerMove) {
            const bool fingerChanged = std::find(changedPointers_.begin(), changedPointers_.end(),
                                                 1 << 16) != changedPointers_.end();
            const bool buttonChanged = std::find(changedPointers_.begin(), changedPointers_.end(),
                                                 0) != changedPointers_.end();
            if (fingerChanged || buttonChanged) return false;
        }
        if (e.type == T::PointerMove) {
            mousePosition = e.position;
            if (touchEmulation_ && mouse[0].held) TouchEvent(T::PointerMove, 0, e.position);
            return true;
        }
        const bool press = e.type == T::PointerDown;
        if (!PressMouse(e.id, press, e.position)) return false;
        if (touchEmulation_ && e.id == 0) TouchEvent(e.type, 0, e.position);
        return true;
    }

    // A real touch; the first finger down also works the mouse, as on a phone, unless the mouse
    // already holds the button (in phone mode that is finger 0 itself).
    const bool mirrored = mouseTouchFinger_ == e.id ||
                          (mouseTouchFinger_ < 0 && e.type == T::PointerDown && !mouse[0].held);
    if (mirrored && e.type != T::PointerMove &&
        std::find(changedPointers_.begin(), changedPointers_.end(), 0) != changedPointers_.end())
        return false;
    if (!TouchEvent(e.type, e.id, e.position)) return false;
    if (mirrored) {
        if (e.type == T::PointerMove) {
            mousePosition = e.position;
        } else if (e.type == T::PointerDown) {
            PressMouse(0, true, e.position);
            mouseTouchFinger_ = e.id;
        } else {
            PressMouse(0, false, e.position);
            mouseTouchFinger_ = -1;
        }
    }
    return true;
}

}  // namespace ec
