/*
 * Turns a web page's mouse, touch and key callbacks into the engine's input events. Each handler
 * translates its arguments, maps positions through the scale last given to SetSurface, and appends
 * to one queue. Poll then hands that queue over in arrival order and empties it. Touches also keep
 * a table from browser identifiers to small finger indices, which lasts between calls so that
 * moves and releases find the finger their start was given.
 */
#include "engine/input/HtmlInput.h"

#include <string>

namespace ec {

void HtmlInput::SetSurface(float cssWidth, float cssHeight, int drawableWidth, int drawableHeight) {
    // A canvas with no size yet falls back to scale 1, which avoids a division by zero.
    scaleX_ = cssWidth > 0.f ? static_cast<float>(drawableWidth) / cssWidth : 1.f;
    scaleY_ = cssHeight > 0.f ? static_cast<float>(drawableHeight) / cssHeight : 1.f;
    drawableHeight_ = static_cast<float>(drawableHeight);
}

glm::vec2 HtmlInput::ToDrawable(float x, float y) const {
    // Scales first, then flips y. With a 360x640 canvas drawn at 1080x1920 the scale is 3, so a
    // point at (100, 100) becomes (300, 1620).
    return {x * scaleX_, drawableHeight_ - y * scaleY_};
}

int HtmlInput::Finger(long identifier, bool allocate) {
    // Released slots keep their old identifier, so a match counts only while the slot is in use.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingerUsed_[i] && fingers_[i] == identifier) return static_cast<int>(i);
    if (!allocate) return -1;
    // Slots are reused but not erased, since erasing would shift the indices of fingers still
    // down. If fingers 0 and 1 are down and 0 lifts, the next touch gets 0 while 1 stays 1.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingerUsed_[i]) {
            fingers_[i] = identifier;
            fingerUsed_[i] = true;
            return static_cast<int>(i);
        }
    fingers_.push_back(identifier);
    fingerUsed_.push_back(true);
    return static_cast<int>(fingers_.size() - 1);
}

void HtmlInput::Touch(TouchPhase phase, const TouchPoint* points, int count) {
    for (int n = 0; n < count; ++n) {
        const TouchPoint& p = points[n];
        if (!p.changed) continue;
        // Only a start may claim a slot; the other phases must find one already in use.
        const int finger = Finger(p.identifier, phase == TouchPhase::Start);
        if (finger < 0) continue;  // a touch that began outside the canvas
        InputEvent e;
        e.source = InputEvent::Source::Touch;
        e.id = finger;
        e.position = ToDrawable(p.x, p.y);
        switch (phase) {
            case TouchPhase::Start:
                e.type = InputEvent::Type::PointerDown;
                break;
            case TouchPhase::Move:
                e.type = InputEvent::Type::PointerMove;
                break;
            case TouchPhase::End:
                e.type = InputEvent::Type::PointerUp;
                break;
            case TouchPhase::Cancel:
                e.type = InputEvent::Type::PointerCancel;
                break;
        }
        // The slot is freed at once, as the event already carries its index. A new touch may take
        // that index before the next Poll; InputSystem then holds its press back a frame.
        if (phase == TouchPhase::End || phase == TouchPhase::Cancel)
            fingerUsed_[static_cast<size_t>(finger)] = false;
        queue_.push_back(e);
    }
}

void HtmlInput::MouseButton(bool down, int button, float x, float y) {
    // The browser numbers the middle button 1 and the right one 2; the engine the other way round.
    const int id = button == 0 ? 0 : button == 1 ? 2 : button == 2 ? 1 : -1;
    // Further buttons, such as back and forward, are dropped.
    if (id < 0) return;
    InputEvent e;
    e.type = down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
    e.id = id;
    e.position = ToDrawable(x, y);
    queue_.push_back(e);
}

void HtmlInput::MouseMove(float x, float y) {
    InputEvent e;
    e.type = InputEvent::Type::PointerMove;
    e.position = ToDrawable(x, y);
    queue_.push_back(e);
}

KeyCode HtmlInput::KeyFromCode(std::string_view code) {
    // Relies on the letters, digits and function keys each being consecutive in KeyCode.
    auto indexed = [](KeyCode first, int i) {
        return static_cast<KeyCode>(static_cast<int>(first) + i);
    };
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return indexed(KeyCode::A, code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return indexed(KeyCode::Alpha0, code[5] - '0');
    // The length limit leaves at most two digits to parse: "F12" gives n = 12, hence F1 + 11.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return KeyCode::None;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12 ? indexed(KeyCode::F1, n - 1) : KeyCode::None;
    }
    struct Named {
        std::string_view code;
        KeyCode key;
    };
    static constexpr Named kNamed[] = {
        {"Space", KeyCode::Space},
        {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"Delete", KeyCode::Delete},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow},
        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},
        {"ShiftLeft", KeyCode::LeftShift},
        {"ShiftRight", KeyCode::RightShift},
        {"ControlLeft", KeyCode::LeftControl},
        {"ControlRight", KeyCode::RightControl},
        {"AltLeft", KeyCode::LeftAlt},
        {"AltRight", KeyCode::RightAlt},
        {"NumpadAdd", KeyCode::Plus},
        {"Minus", KeyCode::Minus},
        {"Equal", KeyCode::Equals},
    };
    for (const Named& n : kNamed)
        if (n.code == code) return n.key;
    return KeyCode::None;
}

bool HtmlInput::Key(bool down, std::string_view code, bool repeat) {
    const KeyCode key = KeyFromCode(code);
    if (key == KeyCode::None) return false;
    // Auto-repeat queues nothing, yet still reports the key as known, so the page treats it like
    // the first press.
    if (repeat) return true;
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = key;
    queue_.push_back(e);
    return true;
}

void HtmlInput::Poll(std::vector<InputEvent>& out) {
    // Appends rather than replaces, because InputSystem passes a list that may already hold events
    // deferred from the previous frame.
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

}  // namespace ec
