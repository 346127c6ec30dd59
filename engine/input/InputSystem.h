#pragma once

#include <array>
#include <vector>

#include "engine/core/EngineSubsystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace ec {

class InputRecorder;

// The engine's input step: every frame it takes the raw events of the backend (and any pushed by
// code such as the autoplay bot), and turns them into the state `Input` reports: held, pressed
// and released buttons and keys, and touches with their phases.
//
// A mouse button or key pressed and released inside one frame shows both edges in that frame
// (down and up true, no longer held); anything after the release waits for the next frame. A
// touch has one phase per frame, so a finger that lands and lifts inside one frame is reported
// as Began, then Ended on the next frame, and a phone's finger 0 keeps mouse button 0 in step
// with it. Either way, nothing reading the state can miss a tap.
class InputSystem final : public EngineSubsystem {
public:
    explicit InputSystem(SubsystemHost& engine);
    ~InputSystem() override;

    static InputSystem* Current();

    // Not owned; null reads no device.
    void SetBackend(InputBackend* backend) { backend_ = backend; }
    InputBackend* backend() const { return backend_; }
    // A second source polled right after the backend at every input step, so that its events
    // apply in the same frame, beside the device's (the autoplay bot next to the mouse). Not
    // owned; null removes it.
    void SetExtraSource(InputBackend* source) { extraSource_ = source; }
    InputBackend* extraSource() const { return extraSource_; }
    // Records every event applied from now on (not owned; null stops).
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    // Phone mode: the mouse drives touch 0 and touches are reported.
    void SetTouchEmulation(bool on) { touchEmulation_ = on; }
    bool touchEmulation() const { return touchEmulation_; }
    void SetTouchSupported(bool on) { touchSupported_ = on; }

    // An event for the next input step, as if a device had sent it.
    void Push(const InputEvent& event) { pushed_.push_back(event); }

    // Runs the input step now (the engine calls it at the start of every frame).
    void Poll();

    // State read by Input.
    static constexpr int kMouseButtons = 3;
    struct Buttons {
        bool held = false, down = false, up = false;
    };
    std::array<Buttons, kMouseButtons> mouse{};
    glm::vec2 mousePosition{0.f};
    std::vector<Touch> touches;
    std::array<Buttons, static_cast<size_t>(KeyCode::Count)> keys{};
    bool multiTouchEnabled = true;
    bool touchSupported() const { return touchSupported_ || touchEmulation_; }

private:
    void BeginFrame();
    // False when the event must wait for the next frame.
    bool Apply(const InputEvent& e);
    bool PressMouse(int button, bool press, glm::vec2 at);
    bool TouchEvent(InputEvent::Type type, int finger, glm::vec2 at);

    InputBackend* backend_ = nullptr;
    InputBackend* extraSource_ = nullptr;
    InputRecorder* recorder_ = nullptr;
    bool touchEmulation_ = false;
    bool touchSupported_ = false;
    std::vector<InputEvent> incoming_, pushed_, deferred_;
    std::vector<int> changedPointers_;  // (source << 16 | id) pressed or released this frame
    int mouseTouchFinger_ = -1;         // real touch currently mirrored on mouse button 0
};

}  // namespace ec
