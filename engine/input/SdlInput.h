#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.h"

union SDL_Event;

namespace ec {

// Raw events from SDL: mouse buttons and motion, real touches and keys, converted to drawable
// pixels with y from the bottom. The windowed run hands it every SDL event it pumps.
class SdlInput final : public InputBackend {
public:
    // Window size in window units and drawable pixels (they differ on high-DPI screens).
    void SetSurface(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    void Handle(const SDL_Event& event);
    void Poll(std::vector<InputEvent>& out) override;

private:
    int Finger(int64_t sdlFinger, bool allocate);
    void Track(const InputEvent& e);
    // The window lost the focus: whatever is held now may be let go where the window cannot see
    // it, so it is let go here (pointers cancelled, keys released), with one log line.
    void LetGoOfEverything();

    std::vector<InputEvent> queue_;
    std::vector<int64_t> fingers_;            // SDL finger id by our finger index; -1 when free
    std::vector<glm::vec2> fingerPositions_;  // by our finger index
    std::array<bool, 3> mouseHeld_{};         // by button: left, right, middle
    glm::vec2 mousePosition_{0.f};
    std::vector<KeyCode> keysHeld_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float drawableWidth_ = 540.f, drawableHeight_ = 960.f;
};

}  // namespace ec
