#pragma once

#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace ec {

// Raw events of a web page (the browser build feeds it from html5.h), turned into the engine's:
// positions from CSS pixels of the canvas (origin top left) to drawable pixels with y from the
// bottom, the browser's touch identifiers to finger indices (the lowest free one, as SDL does),
// and KeyboardEvent.code names to key codes. Pure bookkeeping, so it is the same in tests.
class HtmlInput final : public InputBackend {
public:
    // The canvas in CSS pixels and in drawable pixels (CSS size × device pixel ratio).
    void SetSurface(float cssWidth, float cssHeight, int drawableWidth, int drawableHeight);

    enum class TouchPhase { Start, Move, End, Cancel };
    struct TouchPoint {
        long identifier = 0;
        float x = 0.f, y = 0.f;  // CSS pixels from the canvas's top left
        bool changed = true;     // part of this event (the others are only still down)
    };
    // One touch event: only the changed points are applied.
    void Touch(TouchPhase phase, const TouchPoint* points, int count);
    // `button` as the browser numbers it (0 left, 1 middle, 2 right).
    void MouseButton(bool down, int button, float x, float y);
    void MouseMove(float x, float y);
    // False when the key is not one the game knows (the page may then let the browser have it).
    bool Key(bool down, std::string_view code, bool repeat);

    static KeyCode KeyFromCode(std::string_view code);

    void Poll(std::vector<InputEvent>& out) override;

private:
    glm::vec2 ToDrawable(float x, float y) const;
    int Finger(long identifier, bool allocate);

    std::vector<InputEvent> queue_;
    std::vector<long> fingers_;  // browser identifier by finger index
    std::vector<bool> fingerUsed_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float drawableHeight_ = 960.f;
};

}  // namespace ec
