/*
 * Turns SDL events into InputEvents and keeps them until the input step collects them. Handle
 * filters and converts one event, notes through Track what it leaves held, then queues it; Poll
 * empties the queue. The record of held buttons, fingers and keys lets LetGoOfEverything queue the
 * matching releases when the window loses the focus. Positions are converted on arrival, so a
 * later SetSurface does not alter events already queued.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace ec {

namespace {
// Letters, 1 to 9 and F1 to F12 map by offset, which needs both enums to list them in the same
// unbroken order: SDL_SCANCODE_C is 2 past A and gives KeyCode::C.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL lists 0 after 9 while KeyCode has Alpha0 before Alpha1, so 0 cannot join the range
        // above.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        // Scancodes ignore Shift, so the main row's equals key gives Equals either way and Plus
        // comes from the keypad alone.
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::Plus;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one; here right is 1 and middle 2. The result
// indexes mouseHeld_, and -1 makes Handle drop other buttons.
int MouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}
}  // namespace

void SdlInput::SetSurface(int windowWidth, int windowHeight, int drawableWidth,
                          int drawableHeight) {
    // Mouse events come in window units: a 400 wide window with 800 drawable pixels gives 2, so x
    // = 100 becomes 200. A size of zero falls back to 1 instead of dividing by it.
    scaleX_ =
        windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.f;
    scaleY_ = windowHeight > 0
                  ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight)
                  : 1.f;
    drawableWidth_ = static_cast<float>(drawableWidth);
    drawableHeight_ = static_cast<float>(drawableHeight);
}

// Gives each finger a small index that stays the same while it is down. The lowest free slot is
// reused: with 0 and 1 down, lifting 0 makes the next finger 0 again. Without allocate, an unknown
// finger gives -1.
int SdlInput::Finger(int64_t sdlFinger, bool allocate) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == sdlFinger) return static_cast<int>(i);
    if (!allocate) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = sdlFinger;
            return static_cast<int>(i);
        }
    fingers_.push_back(sdlFinger);
    // Both vectors keep the same length, so Track can index positions by finger without a check.
    fingerPositions_.resize(fingers_.size());
    return static_cast<int>(fingers_.size() - 1);
}

void SdlInput::Track(const InputEvent& e) {
    using T = InputEvent::Type;
    // A key is listed at most once, so losing the focus releases it once.
    if (!e.isPointer()) {
        const auto at = std::find(keysHeld_.begin(), keysHeld_.end(), e.key);
        if (e.type == T::KeyDown && at == keysHeld_.end()) keysHeld_.push_back(e.key);
        if (e.type == T::KeyUp && at != keysHeld_.end()) keysHeld_.erase(at);
        return;
    }
    // fingers_ already tells which fingers are down, so only the position is kept. On a lift the
    // slot is free by now, but the index is still valid because the vectors never shrink.
    if (e.source == InputEvent::Source::Touch) {
        fingerPositions_[static_cast<size_t>(e.id)] = e.position;
        return;
    }
    mousePosition_ = e.position;
    if (e.type != T::PointerMove) mouseHeld_[static_cast<size_t>(e.id)] = e.type == T::PointerDown;
}

// Held state is cleared along the way, so a second focus loss with nothing newly held queues and
// logs nothing. The releases go behind events still queued, which keeps each press ahead of its
// release.
void SdlInput::LetGoOfEverything() {
    int pointers = 0, keys = 0;
    for (size_t b = 0; b < mouseHeld_.size(); ++b) {
        if (!mouseHeld_[b]) continue;
        mouseHeld_[b] = false;
        InputEvent e;
        e.type = InputEvent::Type::PointerCancel;
        e.id = static_cast<int>(b);
        e.position = mousePosition_;
        queue_.push_back(e);
        ++pointers;
    }
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == -1) continue;
        // Once the slot is free, later motion or the lift of this finger finds no index and is
        // dropped until it goes down again.
        fingers_[i] = -1;
        InputEvent e;
        e.type = InputEvent::Type::PointerCancel;
        e.source = InputEvent::Source::Touch;
        e.id = static_cast<int>(i);
        e.position = fingerPositions_[i];
        queue_.push_back(e);
        ++pointers;
    }
    for (KeyCode k : keysHeld_) {
        InputEvent e;
        e.type = InputEvent::Type::KeyUp;
        e.key = k;
        queue_.push_back(e);
        ++keys;
    }
    keysHeld_.clear();
    if (pointers + keys > 0)
        Log::Write("The window lost the focus: let go of " + std::to_string(pointers) +
                   " pointer(s) and " + std::to_string(keys) + " key(s) held");
}

void SdlInput::Handle(const SDL_Event& e) {
    InputEvent out;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events out of touches. The finger cases below report those
            // already, so taking both would count a touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const int b = MouseButton(e.button.button);
            if (b < 0) return;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                     : InputEvent::Type::PointerUp;
            out.id = b;
            // SDL measures y from the top: with a drawable height of 960 and a scale of 1, y = 100
            // becomes 860.
            out.position = {static_cast<float>(e.button.x) * scaleX_,
                            drawableHeight_ - static_cast<float>(e.button.y) * scaleY_};
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.type = InputEvent::Type::PointerMove;
            out.position = {static_cast<float>(e.motion.x) * scaleX_,
                            drawableHeight_ - static_cast<float>(e.motion.y) * scaleY_};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger going down may claim a slot.
            const int finger = Finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) return;
            out.source = InputEvent::Source::Touch;
            out.id = finger;
            out.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                       : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                : InputEvent::Type::PointerMove;
            // Finger coordinates are fractions of the window, so they take the drawable size
            // directly and not scaleX_ or scaleY_.
            out.position = {e.tfinger.x * drawableWidth_, (1.f - e.tfinger.y) * drawableHeight_};
            if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(finger)] = -1;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held key are dropped, leaving one KeyDown per press.
            if (e.key.repeat) return;
            out.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.key = FromScancode(e.key.keysym.scancode);
            if (out.key == KeyCode::None) return;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LetGoOfEverything();
            // LetGoOfEverything has queued its own events; out is still blank and must not reach
            // the push below.
            return;
        default:
            return;
    }
    Track(out);
    queue_.push_back(out);
}

void SdlInput::Poll(std::vector<InputEvent>& out) {
    // Appends, so events already in out stay ahead of these.
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

}  // namespace ec
