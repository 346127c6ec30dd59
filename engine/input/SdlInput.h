#pragma once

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

    std::vector<InputEvent> queue_;
    std::vector<int64_t> fingers_;  // SDL finger id by our finger index; -1 when free
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float drawableWidth_ = 540.f, drawableHeight_ = 960.f;
};

}  // namespace ec
